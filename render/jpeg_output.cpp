// JPEG output through libjpeg, with an error manager that returns to the caller.
#include "render/jpeg_output.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "platform/core/cstring.h"
#include "platform/core/message_box.h"
#include "platform/core/path.h"
#include "platform/core/safe_save.h"

namespace {

struct JpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// A fatal error of the library comes back to the setjmp in Compress instead of ending the
// program.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings (corrupt data is impossible on compression) are not shown.
void JpegOutputMessage(j_common_ptr) {}

// Reads the next input row, 3 bytes per pixel (red, green, blue), into the sample row.
bool JpegGetInputRow(std::FILE* input, JSAMPROW row, JDIMENSION width) {
  const std::size_t bytes = std::size_t(width) * 3;
  return std::fread(row, 1, bytes, input) == bytes;
}

enum class CompressResult { ok, libraryError, inputEnded };

// Everything here is trivially destructible: a library error jumps back into this frame.
CompressResult Compress(jpeg_compress_struct* cinfo, JpegErrorManager* err, std::FILE* input,
                        std::FILE* output, LONG width, LONG height, int quality) {
  if (setjmp(err->jump) != 0) return CompressResult::libraryError;
  jpeg_create_compress(cinfo);
  jpeg_stdio_dest(cinfo, output);
  // A negative size becomes one far beyond the library's limit, which it refuses.
  cinfo->image_width = JDIMENSION(std::uint32_t(width));
  cinfo->image_height = JDIMENSION(std::uint32_t(height));
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, quality, FALSE);
  jpeg_start_compress(cinfo, TRUE);
  // Made after the library accepted the size, in its own pool (freed with the compressor).
  JSAMPARRAY rows = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                cinfo->image_width * 3, 1);
  while (cinfo->next_scanline < cinfo->image_height) {
    if (!JpegGetInputRow(input, rows[0], cinfo->image_width)) {
      jpeg_abort_compress(cinfo);
      return CompressResult::inputEnded;
    }
    jpeg_write_scanlines(cinfo, rows, 1);
  }
  jpeg_finish_compress(cinfo);
  return CompressResult::ok;
}

bool ReadInt32(std::FILE* f, LONG* value) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  *value = LONG(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                (std::uint32_t(b[3]) << 24));
  return true;
}

}  // namespace

void WriteJpegFile(const char* imagePath, int quality, const char* rawFileName) {
  const CString cannotWrite = CString("Can't open ") + PathForMessage(imagePath) + " to write image to.";
  if (rawFileName == nullptr) return;

  // The image is saved as the documents are: beside its final name, synced, renamed over it
  // once it is whole. A read-only image is not replaced.
  std::unique_ptr<CSafeSaveFile> image;
  try {
    image = std::make_unique<CSafeSaveFile>(CString(imagePath));
  } catch (const CFileException&) {
    AfxMessageBox(cannotWrite, MB_OK);
    return;
  }
  std::FILE* output = image->GetStream();
  if (output == nullptr) {
    image.reset();
    AfxMessageBox(cannotWrite, MB_OK);
    return;
  }

  std::FILE* input = std::fopen(ResolveFileName(rawFileName).c_str(), "rb");
  if (input == nullptr) {
    image.reset();
    AfxMessageBox(CString("Can't open ") + PathForMessage(rawFileName) + " to read from.  Internal error.", MB_OK);
    return;
  }
  const CString inputEnded = CString("The render file ") + PathForMessage(rawFileName) + " ended early; " + PathForMessage(imagePath) +
                             " was not written.";
  LONG width = 0;
  LONG height = 0;
  LONG factor = 0;
  if (!ReadInt32(input, &width) || !ReadInt32(input, &height) || !ReadInt32(input, &factor)) {
    std::fclose(input);
    image.reset();
    AfxMessageBox(inputEnded, MB_OK);
    return;
  }
  if (factor > 1) AfxMessageBox("Internal error: Supersampled image passed to jpeg converter", MB_OK);

  jpeg_compress_struct cinfo{};
  JpegErrorManager err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegErrorExit;
  err.pub.output_message = JpegOutputMessage;
  const CompressResult result = Compress(&cinfo, &err, input, output, width, height, quality);
  jpeg_destroy_compress(&cinfo);
  std::fclose(input);

  if (result == CompressResult::libraryError) {
    image.reset();
    AfxMessageBox(err.message, MB_OK);
    return;
  }
  if (result == CompressResult::inputEnded) {
    image.reset();
    AfxMessageBox(inputEnded, MB_OK);
    return;
  }
  try {
    image->Commit();
  } catch (const CFileException&) {
    image.reset();
    AfxMessageBox(cannotWrite, MB_OK);
  }
}
