// The class registry of the scene layer: registered names, record bases and schemas as the files name them.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/object.h"

TEST(Registry, SceneClassesByNameWithTheirRecordBases) {
  struct Case {
    const char* name;
    const char* base;
  } cases[] = {
      {"CVector", "CObject"},  {"KDrawable", "CObject"}, {"KRoot", "KDrawable"},
      {"KObList", "CObList"},  {"KAxis", "KDrawable"},   {"KViewTran", "CObject"},
      {"KPoint", "KDrawable"}, {"KPolygon", "KDrawable"}, {"KLayer", "KDrawable"},
      {"KObject", "KRoot"},    {"KCamera", "KRoot"},     {"KLight", "KRoot"},
      {"KLink", "CObject"},    {"KRenderLink", "KLink"}, {"KEnvironmentLink", "KLink"},
      {"KMaterialLink", "KLink"}, {"CObList", "CObject"},
  };
  int i = 0;
  for (const auto& c : cases) {
    const CRuntimeClass* cls = CRuntimeClass::FromName(c.name);
    ASSERT_NE(cls, nullptr) << "case " << i << ": " << c.name;
    EXPECT_STREQ(cls->m_lpszClassName, c.name) << "case " << i;
    EXPECT_EQ(cls->m_wSchema, 0) << "case " << i << ": " << c.name;
    ASSERT_NE(cls->m_pBaseClass, nullptr) << "case " << i;
    EXPECT_STREQ(cls->m_pBaseClass->m_lpszClassName, c.base) << "case " << i << ": " << c.name;
    // Created by name, the object reports that class and is of every class along its bases.
    std::unique_ptr<CObject> made(cls->CreateObject());
    ASSERT_NE(made, nullptr) << "case " << i;
    EXPECT_EQ(made->GetRuntimeClass(), cls) << "case " << i << ": " << c.name;
    for (const CRuntimeClass* b = cls; b; b = b->m_pBaseClass)
      EXPECT_TRUE(made->IsKindOf(b)) << "case " << i << ": " << c.name << " of " << b->m_lpszClassName;
    ++i;
  }
  // A colour is stored and created as a vector: it has no name of its own.
  EXPECT_EQ(CRuntimeClass::FromName("KColor"), nullptr);
}
