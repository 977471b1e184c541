// CRenderDoc: the render settings document (.rdr): image size, quality and output settings.
#pragma once
#include "platform/core/cstring.h"
#include "platform/core/document.h"
#include "platform/core/types.h"

class CRenderDoc : public CDocument {
  DECLARE_SERIAL(CRenderDoc)
 public:
  // Supersampling values and the radio buttons of the form.
  enum : WORD { kSupersampleNone = 0, kSupersampleLow = 1, kSupersampleMedium = 2, kSupersampleHigh = 3 };

  // The limits of the settings form, which also bound what a render accepts from a file.
  static constexpr UINT kMinSize = 2, kMaxSize = 30000;
  static constexpr UINT kMinDepthLimit = 1, kMaxDepthLimit = 20;
  static constexpr double kMinPixelRatio = 0.1, kMaxPixelRatio = 10.0;
  static constexpr UINT kMinOctreeLimit = 1, kMaxOctreeLimit = 20;
  static constexpr int kMinJpegQuality = 25, kMaxJpegQuality = 100;

  CRenderDoc() = default;

  // The .rdr record, with no class record: WORD version 2, WORD width, WORD height, WORD
  // depth limit, double pixel ratio, WORD octree limit, WORD JPEG quality, BYTE show when
  // done, CString name, WORD supersampling. Version 1 ends before the supersampling word
  // (None); any other version reads nothing more and keeps the defaults. Storing first takes
  // the values the window shows.
  void Serialize(CArchive& ar) override;

  WORD GetWidth() const { return m_width; }
  WORD GetHeight() const { return m_height; }
  WORD GetDepthLimit() const { return m_depthLimit; }
  double GetPixelRatio() const { return m_pixelRatio; }
  WORD GetOctreeLimit() const { return m_octreeLimit; }
  WORD GetJpegQuality() const { return m_jpegQuality; }
  BYTE GetShowWhenDone() const { return m_showWhenDone; }
  CString GetName() const { return m_name; }
  WORD GetSupersampling() const { return m_supersampling; }
  // Samples per pixel along each axis: 2, 3 and 5 for Low, Medium and High, else 1.
  int GetSupersamplingFactor() const;

  void SetWidth(WORD width) { m_width = width; }
  void SetHeight(WORD height) { m_height = height; }
  void SetDepthLimit(WORD depthLimit) { m_depthLimit = depthLimit; }
  void SetPixelRatio(double pixelRatio) { m_pixelRatio = pixelRatio; }
  void SetOctreeLimit(WORD octreeLimit) { m_octreeLimit = octreeLimit; }
  void SetJpegQuality(WORD quality) { m_jpegQuality = quality; }
  void SetShowWhenDone(BYTE show) { m_showWhenDone = show; }
  void SetName(const CString& name) { m_name = name; }
  void SetSupersampling(WORD supersampling) { m_supersampling = supersampling; }

  // Empty when every value lies within the form's limits; otherwise a message naming the
  // settings file, the first field out of range, its value and its limits. A file written by
  // another program can hold anything: the render checks this before it writes a file.
  CString GetValidationError() const;
  BOOL IsValid() const { return GetValidationError().IsEmpty() ? TRUE : FALSE; }

 private:
  WORD m_width = 160;
  WORD m_height = 120;
  WORD m_depthLimit = 3;
  double m_pixelRatio = 1.0;
  WORD m_octreeLimit = 6;
  WORD m_jpegQuality = 80;
  BYTE m_showWhenDone = 1;
  CString m_name;
  WORD m_supersampling = kSupersampleNone;
};

// Registers CRenderDoc and makes it the document kind of render links.
void RegisterRenderDocClasses();
