// The run-time class registry.
#include "platform/core/object.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/exceptions.h"

// Keeps the root class record and a name-to-record map guarded by one mutex. Kind tests walk the
// base pointers from a record up to the root, whose null base ends the walk, and don't touch the
// map. FromName finds only what Register has already stored, so registration must come before
// lookup by name.
const CRuntimeClass CObject::classCObject = {"CObject", 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

namespace {
std::map<std::string, const CRuntimeClass*>& Registry() {
  static std::map<std::string, const CRuntimeClass*> registry;
  return registry;
}
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

CObject* CRuntimeClass::CreateObject() const {
  // Classes set up with IMPLEMENT_DYNAMIC have a null creator and end here.
  if (!m_pfnCreateObject) AfxThrowNotSupportedException();
  try {
    return m_pfnCreateObject();
  } catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
  }
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return true;
  return false;
}

void CRuntimeClass::Register(const CRuntimeClass* cls) {
  std::lock_guard lock(RegistryMutex());
  // A later record with the same name replaces the earlier one.
  Registry()[cls->m_lpszClassName] = cls;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name) {
  std::lock_guard lock(RegistryMutex());
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}
