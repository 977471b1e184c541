// The texture kinds together: registered by name, and a material of every kind written, read, prepared and evaluated.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "appearance/material.h"
#include "appearance/texture.h"
#include "platform/core/message_box.h"
#include "scene/layer.h"
#include "scene/link.h"
#include "material_test_util.h"

using appearance_test::TempDir;

namespace {
// FromName gives null for a name nobody registered, so the null test has to come before
// IsDerivedFrom.
bool IsRegisteredKind(const KTextureKind& kind) {
  const CRuntimeClass* cls = CRuntimeClass::FromName(kind.className);
  return cls && cls->IsDerivedFrom(RUNTIME_CLASS(KTexture));
}

// Takes colours as well as vectors; one NaN or infinite component is enough to fail.
bool Finite(const CVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

TEST(TextureKinds, EachKindIsCreatableWithItsName) {
  for (const KTextureKind& kind : kTextureKinds) {
    const CRuntimeClass* cls = CRuntimeClass::FromName(kind.className);
    ASSERT_NE(cls, nullptr) << kind.className << " is not registered";
    EXPECT_EQ(cls->m_wSchema, 0) << kind.className;
    // Compares the immediate base by address, so a kind with a class between it and KTexture fails
    // here, though IsRegisteredKind would accept it.
    EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(KTexture)) << kind.className << " derives directly from KTexture";
    std::unique_ptr<KTexture> texture(CreateTextureByName(kind.className));
    ASSERT_NE(texture, nullptr) << kind.className;
    const CString name = texture->GetName();
    const CString expected(kind.displayName);
    // The bitmap's name goes on with its image file name.
    EXPECT_EQ(name.Left(expected.GetLength()), expected) << kind.className;
    // The prefix test alone would let a longer name through, so the other kinds must match
    // exactly.
    if (expected != CString("Bitmap ")) {
      EXPECT_EQ(name, expected) << kind.className;
    }
  }
}

TEST(TextureKinds, MaterialOfEveryKindRoundTripsAndEvaluatesAtAHit) {
  TempDir dir;
  const std::string path = dir / "ALLKINDS.MAT";
  std::vector<CString> names;
  {
    // The scope ends the saved document before loading, leaving only the names to compare with.
    CMaterialDoc doc;
    doc.m_color = KColor(40, 80, 120);
    for (const KTextureKind& kind : kTextureKinds) {
      // A skipped kind adds neither a name nor a texture, which keeps the two lists in step.
      if (!IsRegisteredKind(kind)) continue;
      KTexture* texture = CreateTextureByName(kind.className);
      ASSERT_NE(texture, nullptr);
      names.push_back(texture->GetName());
      doc.AddTexture(texture);
    }
    // Had every kind been skipped, the checks below would pass without testing a texture.
    ASSERT_FALSE(names.empty());
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  }
  KMaterialLink link;
  link.m_fileName.SetName(path.c_str());
  // Must exist before Load so that messages raised while loading end up in Texts().
  ScopedMessageBoxAnswerer answerer;
  link.Load();
  // Only a bitmap texture whose picture is missing may speak.
  for (const CString& text : answerer.Texts())
    EXPECT_EQ(text.Left(21), CString("Unable to load bitmap")) << text.operator const char*();
  CMaterialDoc* material = link.GetMaterialDoc();
  ASSERT_NE(material, nullptr);
  // Stops the test on a mismatch, because the loop below indexes names by texture position.
  ASSERT_EQ(material->GetTextures().GetCount(), int(names.size()));
  std::size_t i = 0;
  for (POSITION pos = material->GetTextures().GetHeadPosition(); pos; ++i)
    EXPECT_EQ(static_cast<KTexture*>(CObList::GetNext(pos))->GetName(), names[i]) << "texture " << i;

  // Moved and turned so that world and layer coordinates differ.
  KLayer layer;
  layer.SetPosition(CVector(1, 2, 3));
  layer.SetRotation(CVector(10, 20, 30));
  // The origin, fractional and negative coordinates, and a point far outside the unit range.
  const CVector points[] = {{0, 0, 0}, {1.3, 2.7, -0.4}, {-5, 0.25, 3}, {100.5, -30.25, 7.75}};
  for (const CVector& point : points) {
    CVector n(0.2, -0.4, 0.8);
    n.Normalize();
    KColor color, filter, reflect;
    CVector normal;
    material->ApplyTextures(layer, point, n, color, filter, reflect, normal);
    for (const KColor& c : {color, filter, reflect}) {
      EXPECT_TRUE(Finite(c));
      // Channels are doubles on a 0 to 255 scale, checked after all the textures have acted
      // together.
      for (double v : {c.x, c.y, c.z}) {
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 255.0);
      }
    }
    EXPECT_TRUE(Finite(normal));
    EXPECT_NEAR(normal.Length(), 1.0, 1e-12);
    (void)material->IsTransparent();
  }
  // The material was obtained from the link, so this follows its last use.
  link.Unload();
  EXPECT_EQ(link.GetDocument(), nullptr);
}
