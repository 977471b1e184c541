// KLight: a coloured point light with its six-spoke glyph.
#pragma once
#include "platform/core/cstring.h"
#include "scene/axis.h"
#include "scene/boundingbox.h"
#include "scene/drawable.h"
#include "scene/point.h"
#include "scene/vector.h"

class KLight : public KRoot {
  DECLARE_SERIAL(KLight)
 public:
  // What the "Light Properties" sheet reads and writes.
  struct Properties {
    CString name;
    KColor color{255.0, 255.0, 255.0};
  };
  // The sheet is the EditHook<KLight::Properties> of the window layer (and of tests).

  static constexpr int kGlyphPointCount = 12;

  // White, at the origin, without a name.
  KLight();
  KLight(const KLight&) = delete;
  KLight& operator=(const KLight&) = delete;
  ~KLight() override;

  // WORD 1, name, colour (three doubles), the KRoot record, centre world position; loading
  // reads the rest only for version 1.
  void Serialize(CArchive& ar) override;

  CString GetName() const override { return m_name; }
  // The glyph (six spokes from 3 to 8 units out along the axes) in the olive pen; not drawn in
  // a camera view that hides editing objects.
  void Draw(KViewTran& view, CDC& dc, int mode, int context) override;
  void SetPosition(const CVector& position) override { m_center.SetPosition(position); }
  CVector GetPosition() const override { return m_center.GetWorld(); }
  // Through the centre point.
  int Select(BOOL select) override;
  BOOL IsSelected() const override { return m_center.IsSelected(); }
  BOOL CanRotate() const override { return FALSE; }
  BOOL CanScale() const override { return FALSE; }
  BOOL CanMove() const override { return TRUE; }
  BOOL HasInfo() const override { return FALSE; }
  BOOL HasProperties() const override { return TRUE; }
  // Takes the name and colour after OK; FALSE in every case (nothing drawn depends on them).
  BOOL ShowProperties() override;

  void SetName(const CString& name) override { m_name = name; }
  BOOL HasSelection(int level) const override;
  BOOL CanPaste(int level, int clipboardKind) const override;
  BOOL SerializeClipboard(int level, CArchive& ar, int& clipboardKind) override;
  void MoveElement(int level, KDrawable* element, const CVector& position, const CVector& change) override;
  int GetLevelCount() const override { return 1; }
  KObList* GetList(int level) override { return &m_points; }
  CString GetLevelName(int level) const override { return "Light"; }
  CString GetElementName(int level, KDrawable* element) const override { return m_name; }
  BOOL CanEnterLevel(int newLevel, int currentLevel) const override { return FALSE; }

  // Components 0..255.
  KColor GetColor() const { return m_color; }
  void SetColor(const KColor& color) { m_color = color; }
  KPoint& GetCenter() { return m_center; }
  const KPoint& GetGlyphPoint(int i) const { return m_glyph[i]; }
  const KEdgeList& GetGlyphEdges() const { return m_edges; }

  Properties GetProperties() const;
  void ApplyProperties(const Properties& values);

 private:
  KColor m_color{255.0, 255.0, 255.0};
  KPoint m_center;
  KObList m_points;  // only the centre; order kept
  KEdgeList m_edges;
  KPoint m_glyph[kGlyphPointCount];
  KAxis m_frame;  // at rest; places the glyph at the centre
  CString m_name;
};

