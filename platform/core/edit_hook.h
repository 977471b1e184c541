// The one seam for modal property sheets and editors: the window layer installs a function that
// shows the sheet for a data type, tests install their own answers.
#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/core/types.h"

// Shows the sheet or dialog on `data`: TRUE when it ended with OK (data then holds the values
// to take), FALSE on Cancel. The model copies its values into data before and back after.
template <class T>
using EditHook = std::function<BOOL(T&)>;

namespace edit_hook_detail {
// The hooks of one data type, by key ("" for the type's one sheet; a run-time class name
// where one data type has a dialog per kind, as textures do).
template <class T>
struct Table {
  std::mutex mutex;
  std::map<std::string, EditHook<T>, std::less<>> hooks;

  static Table& Get() {
    static Table table;
    return table;
  }
};
}  // namespace edit_hook_detail

// Installs the hook for T under the key (an empty function removes it); returns the one
// installed before, so a caller can put it back.
template <class T>
EditHook<T> SetEditHook(const char* key, EditHook<T> hook) {
  auto& table = edit_hook_detail::Table<T>::Get();
  std::lock_guard<std::mutex> lock(table.mutex);
  EditHook<T>& slot = table.hooks[key ? key : ""];
  EditHook<T> previous = std::move(slot);
  slot = std::move(hook);
  return previous;
}
template <class T>
EditHook<T> SetEditHook(EditHook<T> hook) {
  return SetEditHook<T>("", std::move(hook));
}

// Whether a hook is installed for T under the key.
template <class T>
bool HasEditHook(const char* key = "") {
  auto& table = edit_hook_detail::Table<T>::Get();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.hooks.find(std::string_view(key ? key : ""));
  return it != table.hooks.end() && it->second;
}

// Runs the hook for T under the key on data; FALSE (nothing shown, nothing to take) without one.
// The hook runs outside the table's lock, so it may install hooks itself.
template <class T>
BOOL RunEditHook(T& data, const char* key = "") {
  EditHook<T> hook;
  {
    auto& table = edit_hook_detail::Table<T>::Get();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.hooks.find(std::string_view(key ? key : ""));
    if (it == table.hooks.end() || !it->second) return FALSE;
    hook = it->second;
  }
  return hook(data);
}

// For tests: installs a hook while it lives, then puts back the one before.
template <class T>
class ScopedEditHook {
 public:
  explicit ScopedEditHook(EditHook<T> hook) : ScopedEditHook("", std::move(hook)) {}
  ScopedEditHook(const char* key, EditHook<T> hook)
      : m_key(key ? key : ""), m_previous(SetEditHook<T>(m_key.c_str(), std::move(hook))) {}
  ~ScopedEditHook() { SetEditHook<T>(m_key.c_str(), std::move(m_previous)); }
  ScopedEditHook(const ScopedEditHook&) = delete;
  ScopedEditHook& operator=(const ScopedEditHook&) = delete;

 private:
  std::string m_key;
  EditHook<T> m_previous;
};
