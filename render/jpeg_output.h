// JPEG output of a render: compresses a raw render file with factor 1 into a JFIF file.
#pragma once

// Compresses the raw file (int32 width, height, factor, RGB rows) into the image at the
// given quality (libjpeg's default parameters, baseline not forced). Reports, each in an OK
// message box: "Can't open " + image path + " to write image to." when the image cannot be
// written; "Can't open " + raw name + " to read from.  Internal error." when the input cannot
// be opened; "Internal error: Supersampled image passed to jpeg converter" for a factor above
// 1 (the compression goes on); the library's own message for an error inside libjpeg; a
// message naming the input when it ends early. The image is saved as documents are: under
// a temporary name, synced and renamed over the image path only when complete, keeping an
// earlier image's mode (a new one follows the umask); a read-only image is not replaced (the
// first message). On any failure an image already there stays as it was and nothing new is
// left behind. With no raw name nothing is done.
void WriteJpegFile(const char* imagePath, int quality, const char* rawFileName);
