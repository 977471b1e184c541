// The pictures of one render: bitmap textures that name the same file share one decoded, widened picture.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "appearance/dibimage.h"
#include "platform/core/cstring.h"

// Made by a render's preparation on the thread that renders, before the materials are loaded,
// and freed once they are unloaded. While it lives it is that thread's current set: a bitmap
// texture prepared there takes its picture from it, so a file that many layers' materials name
// is decoded once. The pictures are read-only while rendering; a texture that still holds one
// keeps it alive past the set. Without a current set a texture decodes its own picture.
class KRenderPictures {
 public:
  KRenderPictures();
  // Frees the pictures no texture holds and makes the set that was current before current again.
  ~KRenderPictures();
  KRenderPictures(const KRenderPictures&) = delete;
  KRenderPictures& operator=(const KRenderPictures&) = delete;

  // The picture of the file at the full path, read and widened to 24 bits on its first request
  // and shared afterwards (files are told apart by their resolved paths); null when it cannot be
  // read, which is also remembered.
  std::shared_ptr<const KDibImage> Get(const CString& fullPath);
  // Lets go of every picture (the render's materials are unloaded).
  void Clear() { m_pictures.clear(); }

  // The calling thread's current set; null when no render prepares there.
  static KRenderPictures* Current();

 private:
  std::unordered_map<std::string, std::shared_ptr<const KDibImage>> m_pictures;
  KRenderPictures* m_previous;
};

// The picture of the file read and widened to 24 bits, owned by the result; null when it cannot
// be read (or memory is short).
std::shared_ptr<const KDibImage> DecodeTexturePicture(const CString& fullPath);

// Test seam: called with the full path each time a texture's picture is decoded. Empty: none.
void SetTexturePictureDecodeHook(std::function<void(const CString& fullPath)> hook);
