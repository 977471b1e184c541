// One decode per picture file and render, shared by the bitmap textures that name it.
#include "appearance/render_pictures.h"

#include <new>
#include <utility>

#include "platform/core/path.h"

namespace {
// Decodes picture files for textures and lets the textures of one render share the results through
// a per-thread chain of sets. Get looks a file up by its resolved path and calls
// DecodeTexturePicture when it finds no entry. Each set remembers the one it replaced, so sets
// must be destroyed on the thread that made them, in the reverse order of their making.
thread_local KRenderPictures* t_current = nullptr;

std::function<void(const CString&)>& DecodeHook() {
  static std::function<void(const CString&)> hook;
  return hook;
}
}  // namespace

void SetTexturePictureDecodeHook(std::function<void(const CString& fullPath)> hook) {
  DecodeHook() = std::move(hook);
}

std::shared_ptr<const KDibImage> DecodeTexturePicture(const CString& fullPath) {
  if (DecodeHook()) DecodeHook()(fullPath);
  // Running out of memory counts as an unreadable picture: the caller gets null either way.
  try {
    auto image = std::make_shared<KDibImage>();
    if (!image->Load(fullPath) || !image->ExpandToTrueColor()) return nullptr;
    return image;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

KRenderPictures::KRenderPictures() : m_previous(t_current) { t_current = this; }

KRenderPictures::~KRenderPictures() { t_current = m_previous; }

KRenderPictures* KRenderPictures::Current() { return t_current; }

std::shared_ptr<const KDibImage> KRenderPictures::Get(const CString& fullPath) {
  const std::string key = ResolveFileName(fullPath);
  auto found = m_pictures.find(key);
  if (found != m_pictures.end()) return found->second;
  std::shared_ptr<const KDibImage> picture = DecodeTexturePicture(fullPath);
  try {
    m_pictures.emplace(key, picture);
  } catch (const std::bad_alloc&) {
    // Not remembered: the next texture decodes it again.
  }
  return picture;
}
