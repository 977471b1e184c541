// CEnvironment: what surrounds a rendered scene (sky, stars, fog, ambient light, shadows) and its .env file.
#pragma once
#include "platform/core/document.h"
#include "scene/vector.h"

class CEnvironment : public CDocument {
  DECLARE_SERIAL(CEnvironment)
 public:
  CEnvironment() = default;
  ~CEnvironment() override = default;

  // WORD version 1, WORD shadows, double fog per unit, double stars, WORD poles, double
  // pole tension, double shell size, CString name, then the positive pole, negative pole,
  // horizon, fog and ambient colours (three doubles each). Storing first takes the values
  // the window shows; loading another version reads nothing more and keeps the defaults.
  void Serialize(CArchive& ar) override;

  KColor GetPositivePoleColor() const { return m_positivePoleColor; }
  KColor GetNegativePoleColor() const { return m_negativePoleColor; }
  KColor GetHorizonColor() const { return m_horizonColor; }
  KColor GetFogColor() const { return m_fogColor; }
  KColor GetAmbientColor() const { return m_ambientColor; }
  CString GetName() const { return m_name; }

  // Read directly by the tracer, written by the environment window.
  KColor m_positivePoleColor;
  KColor m_horizonColor;
  KColor m_negativePoleColor;
  KColor m_fogColor;
  KColor m_ambientColor;
  WORD m_shadows = 0;
  WORD m_poles = 0;
  double m_fogPerUnit = 0.0;   // percent of light taken per unit of distance
  double m_stars = 0.0;        // percent of background samples that show a star
  double m_poleTension = 1.0;  // exponent of the horizon-to-pole blend weight
  double m_shellSize = 30000.0;
  CString m_name;
};

// Registers CEnvironment and makes environment links load into it.
void RegisterEnvironmentClasses();
