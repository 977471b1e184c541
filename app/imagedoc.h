// The image document: one picture file, read once and shown read only in an image window.
#pragma once
#include "appearance/dibimage.h"
#include "platform/core/document.h"

class CDocTemplate;

class CImageDoc : public CDocument {
  DECLARE_SERIAL(CImageDoc)
 public:
  CImageDoc();
  // Frees the picture and its palette.
  ~CImageDoc() override;

  BOOL OnNewDocument() override;
  // Reads the picture and fits it to the display's colours, with the status texts and the wait
  // cursor; every frame of the document is then sized to the picture. FALSE, after "Image Read
  // Failed.", when the file cannot be read as a picture.
  BOOL OnOpenDocument(const char* pathName) override;
  // An image is never written: TRUE, and nothing changes.
  BOOL OnSaveDocument(const char* pathName) override;
  // Saving never asks for a name either (a read-only or since removed picture file).
  BOOL DoFileSave() override;

  KDibImage m_image;
};

// The image kind's template (resource 110): an image document in a document frame with an image
// view; its document string has no File New name, so File New never offers it.
CDocTemplate* CreateImageTemplate();
