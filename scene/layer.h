// KLayer: a group of a form's polygons with its own frame, name and material link.
#pragma once
#include <vector>

#include "scene/axis.h"
#include "scene/drawable.h"
#include "scene/link.h"
#include "scene/polygon.h"

// What the "Layer Properties" sheet shows and edits.
struct KLayerSheet {
  CString name;
  // The material link's full path made relative to the data folder.
  CString materialFile;
  // The information page's lines.
  std::vector<CString> lines;
};
// Shown by the EditHook<KLayerSheet> of the window layer; on OK name and materialFile hold the
// new values.

// A layer is a transform frame (the frame its material's textures are evaluated in), but its
// run-time class names KDrawable as its base: a layer is not IsKindOf(KAxis).
class KLayer : public KAxis {
  DECLARE_SERIAL(KLayer)
 public:
  KLayer();
  KLayer(const KLayer&) = delete;
  KLayer& operator=(const KLayer&) = delete;
  // Deletes every polygon.
  ~KLayer() override;

  // WORD 1, name, the KAxis record, the KDrawable record again, the polygon list, the material
  // link's file name. Loading appends polygons; a member that is not a KPolygon is a damaged file.
  void Serialize(CArchive& ar) override;

  CString GetName() const override { return m_name; }
  void UpdateGeometry() override;
  BOOL Intersect(KHitRecord& hit, int context) override;
  // Every polygon's Draw with the same arguments.
  void Draw(KViewTran& view, CDC& dc, int mode, int context) override;
  // The frame's axis glyph, then the square at the frame's position.
  void DrawMarker(KViewTran& view, CDC& dc, int mode, int context) override;
  void LoadLinks() override;
  void UnloadLinks() override;
  BOOL CanRotate() const override { return TRUE; }
  BOOL CanScale() const override { return TRUE; }
  BOOL CanMove() const override { return TRUE; }
  BOOL HasInfo() const override { return FALSE; }
  BOOL HasProperties() const override { return TRUE; }
  // "Layer Properties"; on OK the link takes the file name, then the layer the name. Always
  // FALSE: the properties command decides about redrawing.
  BOOL ShowProperties() override;
  void ShowInfo() override {}
  double GetDragWeight() const override { return 1.0; }

  void SetName(const CString& name) { m_name = name; }
  // Every polygon's DrawOutline, without refreshing the corners' camera-space vectors.
  void DrawOutlines(KViewTran& view, CDC& dc, int mode, int context);
  // The frame's axis glyph.
  void DrawAxis(KViewTran& view, CDC& dc, int mode, int context);

  // The sheet's data, and taking its values back (link first, then name).
  KLayerSheet GetSheet() const;
  void ApplySheet(const KLayerSheet& sheet);

  KObList& GetPolygons() { return m_polygons; }
  const KObList& GetPolygons() const { return m_polygons; }
  // Takes ownership.
  void AddPolygon(KPolygon* polygon) { m_polygons.AddTail(polygon); }
  KMaterialLink& GetMaterialLink() { return m_materialLink; }
  const KMaterialLink& GetMaterialLink() const { return m_materialLink; }

 private:
  KObList m_polygons;
  KMaterialLink m_materialLink;
  CString m_name{"Layer"};
};

void RegisterLayerClasses();
