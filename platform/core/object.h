// CObject and run-time classes: registered names, schemas, create-by-name and kind tests.
#pragma once
#include "platform/core/types.h"

class CArchive;
class CObject;

// A class's registration record. Records are constant data (no static initialisers run);
// the registry that finds them by name is filled explicitly at start-up.
struct CRuntimeClass {
  const char* m_lpszClassName;
  WORD m_wSchema;  // 0xFFFF: cannot be written or read as an object reference
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* base) const;

  // The registry by registered name.
  static void Register(const CRuntimeClass* cls);
  static const CRuntimeClass* FromName(const char* name);
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)

#define DECLARE_DYNAMIC(cls)                         \
 public:                                             \
  static const CRuntimeClass class##cls;             \
  static const CRuntimeClass* ThisClass() { return &class##cls; } \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls) \
  DECLARE_DYNAMIC(cls)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(cls) DECLARE_DYNCREATE(cls)

#define KESTRANE_IMPLEMENT_RUNTIME(cls, base, schema, create)                          \
  const CRuntimeClass cls::class##cls = {#cls, WORD(schema), create, RUNTIME_CLASS(base)}; \
  const CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

#define IMPLEMENT_DYNAMIC(cls, base) KESTRANE_IMPLEMENT_RUNTIME(cls, base, 0xFFFF, nullptr)
#define IMPLEMENT_DYNCREATE(cls, base)               \
  CObject* cls::CreateObject() { return new cls; }   \
  KESTRANE_IMPLEMENT_RUNTIME(cls, base, 0xFFFF, cls::CreateObject)
#define IMPLEMENT_SERIAL(cls, base, schema)          \
  CObject* cls::CreateObject() { return new cls; }   \
  KESTRANE_IMPLEMENT_RUNTIME(cls, base, schema, cls::CreateObject)

class CObject {
 public:
  static const CRuntimeClass classCObject;
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);
  bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
  static bool IsSerializable(const CObject* obj) { return obj->GetRuntimeClass()->m_wSchema != 0xFFFF; }

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

// Registers the platform's own serializable classes (CObList and friends).
void RegisterPlatformClasses();
