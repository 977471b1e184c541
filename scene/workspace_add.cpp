// The workspace's adding commands: primitives into a form, lathe and extrusion of its selected polygon,
// and arrays of copies of a form.
#include <cstdint>

#include "platform/core/archive.h"
#include "platform/core/message_box.h"
#include "platform/core/status_text.h"
#include "platform/core/wait_cursor.h"
#include "scene/editing.h"
#include "scene/form.h"
#include "scene/workspace.h"

namespace {
constexpr int kReasonArray = 2;

// Each root is one object of the workspace file's archive; the class records and the view
// records' own cameras need a few indices besides.
constexpr std::int64_t kMaxWorkspaceRoots = std::int64_t(CArchive::kMaxIndex) - 64;

// A draw as a fraction from 0 to 1.
double Fraction(const CPrismalDoc::RandomSource& draw) { return draw() / 32767.0; }

// A jitter within the limits, on the positive side only; z is drawn first, then y, then x.
CVector Jitter(const CVector& limits, const CPrismalDoc::RandomSource& draw) {
  const double w = Fraction(draw);
  const double v = Fraction(draw);
  const double u = Fraction(draw);
  return CVector(limits.x * u, limits.y * v, limits.z * w);
}

KObject* AsForm(CObject* root) {
  return root && static_cast<KRoot*>(root)->IsForm() ? static_cast<KObject*>(root) : nullptr;
}
}  // namespace

// ---- Enable rules ----

BOOL CPrismalDoc::CanAddPrimitive() const {
  if (m_objects.GetSelectedCount() <= 0 || m_objects.IsEmpty()) return FALSE;
  const auto* first = static_cast<const KRoot*>(m_objects.GetHead());
  return first->IsForm() && !first->IsReadOnly();
}

BOOL CPrismalDoc::CanSweepPolygon() const {
  if (m_objects.IsEmpty() || m_level != kLevelPolygon) return FALSE;
  const auto* first = static_cast<const KRoot*>(m_objects.GetHead());
  return first->IsSelected() && first->IsForm() && static_cast<const KObject*>(first)->GetSelectedPolygon();
}

BOOL CPrismalDoc::CanMakeArray() const {
  if (m_objects.IsEmpty()) return FALSE;
  const auto* first = static_cast<const KRoot*>(m_objects.GetHead());
  return first->IsSelected() && first->IsForm();
}

// ---- Primitives ----

void CPrismalDoc::AddPrimitive(PrimitiveKind kind, const DefinePrimitive& define) {
  SetMode(kModeLeaveTransform);
  KObject* form = m_objects.IsEmpty() ? nullptr : AsForm(m_objects.GetHead());
  if (!form) {
    AfxMessageBox("Can only add primitive to a form object.");
    return;
  }
  PrimitiveValues values;
  if (define(values)) {
    {
      KScopedWaitCursor wait;
      // The generators take their values in an order of their own.
      switch (kind) {
        case kSphere: form->AddSphere(values.radius, values.horizontalDivisions, values.verticalDivisions); break;
        case kCylinder:
          form->AddCylinder(values.topRadius, values.bottomRadius, values.height, values.divisions, values.closeTop,
                            values.closeBottom);
          break;
        case kCone: form->AddCone(values.radius, values.height, values.divisions, values.closeBottom); break;
        case kPlane:
          form->AddPlane(values.width, values.height, values.horizontalDivisions, values.verticalDivisions);
          break;
        case kDisk: form->AddDisk(values.radius, values.divisions, values.makeCenterPoint); break;
      }
    }
    SendHint(kHintDraw, form);
    MarkModified();
  }
  // A cancelled dialog too: the form's clones are brought up to date either way.
  MarkModified();
  UpdateClones(form, nullptr, TRUE);
}

// ---- Lathe and extrusion ----

void CPrismalDoc::Lathe(const DefineLathe& define) {
  SetMode(kModeLeaveTransform);
  if (!CanSweepPolygon()) return;
  auto* form = static_cast<KObject*>(m_objects.GetHead());
  int divisions = m_latheDivisions;
  BOOL sealed = m_latheSealed;
  if (!define(divisions, sealed)) return;
  m_latheDivisions = divisions;
  m_latheSealed = sealed;
  KLayer* layer = nullptr;
  {
    KScopedWaitCursor wait;
    layer = form->AddLathe(divisions, sealed);
  }
  SendHint(kHintDraw, layer);
  SendHint(kHintDrawSelection);
  MarkModified();
}

void CPrismalDoc::Extrude(const DefineExtrusion& define) {
  SetMode(kModeLeaveTransform);
  if (!CanSweepPolygon()) return;
  auto* form = static_cast<KObject*>(m_objects.GetHead());
  int divisions = m_extrudeDivisions;
  CVector translation = m_extrudeTranslation;
  CVector scale = m_extrudeScale;
  CVector rotation = m_extrudeRotation;
  if (!define(divisions, translation, scale, rotation)) return;
  m_extrudeDivisions = divisions;
  m_extrudeTranslation = translation;
  m_extrudeScale = scale;
  m_extrudeRotation = rotation;
  KLayer* layer = nullptr;
  {
    KScopedWaitCursor wait;
    layer = form->AddExtrusion(divisions, translation, scale, rotation);
  }
  SendHint(kHintDraw, layer);
  SendHint(kHintDrawSelection);
  MarkModified();
}

// ---- Arrays ----

BOOL CPrismalDoc::MakeArray(const ArrayValues& values, const RandomSource& draw) {
  SetMode(kModeLeaveTransform);
  if (!CanMakeArray()) return FALSE;
  if (values.countX < 1 || values.countY < 1 || values.countZ < 1) return FALSE;
  const std::int64_t copies = std::int64_t(values.countX) * values.countY * values.countZ - 1;
  if (m_objects.GetCount() + copies > kMaxWorkspaceRoots) {
    CString text;
    text.Format("An array of %lld copies would make the workspace larger than a workspace file can hold.",
                (long long)copies);
    AfxMessageBox(text);
    return FALSE;
  }

  SetStatusText("Generating Array");
  {
    KScopedWaitCursor wait;
    auto* form = static_cast<KObject*>(m_objects.GetHead());
    const bool positional = values.kind == 0;
    const CVector base = positional ? form->GetPosition() : form->GetRotation();
    int counter = 0;
    for (int i = 0; i < values.countX; ++i)
      for (int j = 0; j < values.countY; ++j)
        for (int k = 0; k < values.countZ; ++k) {
          if (i == 0 && j == 0 && k == 0) continue;  // the form itself stands there
          auto* copy = static_cast<KObject*>(form->Clone());
          // A copy is master of nothing; a copy of a clone is one more clone of that master.
          copy->ResetClones();
          if (copy->IsClone() && copy->GetMaster()) copy->GetMaster()->AddClone();
          const CVector cell = base + CVector(i * values.spacing.x, j * values.spacing.y, k * values.spacing.z);
          if (positional) {
            copy->SetPosition(cell + Jitter(values.positionJitter, draw));
            copy->SetRotation(form->GetRotation() + Jitter(values.rotationJitter, draw));
          } else {
            copy->SetRotation(cell + Jitter(values.rotationJitter, draw));
            copy->SetPosition(form->GetPosition() + Jitter(values.positionJitter, draw));
          }
          copy->UpdateWorld();
          m_objects.AddTail(copy);
          m_objects.Select(copy, TRUE);
          SendHint(kHintDraw, copy);
          SendHint(kHintDrawMarker, copy);
          if (counter != 0) copy->MakeUniqueFileName(0, kReasonArray);
          copy->MakeUniqueFileName(counter, kReasonArray);
          ++counter;
          // A copy whose name cannot be made unique stays with the one it has.
          MakeUniqueObjectName(copy, kReasonArray, counter);
        }
    MarkModified();
    SetStatusText("Array Generated");
  }
  return TRUE;
}
