// The string boundary between the model's Windows-1252 bytes and Qt.
#include "platform/ui/qt_text.h"

#include <QFile>

// Converts text between Windows-1252 strings and QString, through UTF-8 on the way in and UTF-16
// on the way out, while paths skip the code page and use QFile's own file-name encoding in both
// directions.
QString ToQString(const CString& text) {
  const std::string utf8 = Utf8FromCp1252(text.str());
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString ToQString(const char* text) { return ToQString(CString(text)); }

CString FromQString(const QString& text) { return Cp1252FromUtf16(text.toStdU16String()); }

QString NativePathToQString(const CString& path) {
  return QFile::decodeName(QByteArray(path.c_str(), qsizetype(path.GetLength())));
}

CString NativePathFromQString(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return CString(std::string(bytes.constData(), std::size_t(bytes.size())));
}
