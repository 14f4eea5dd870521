// Paint mode, the body colour and the finishes.
#include "garage/car_attributes.h"
#include "garage/ui_manager.h"
#include "profile/color_text.h"
#include "profile/player_inventory.h"

namespace tolvan {

// Switches both objects together, skipping one that is unset; a mode that hides them on entry must
// call this with true on leaving.
void UIManager::SetMainControls(bool on) {
  if (WorldCanvasObject) WorldCanvasObject->SetActive(on);
  if (BaseUI) BaseUI->SetActive(on);
}

void UIManager::ColorSelection() {
  CarAttributes* attrs = CurrentAttributes();
  if (!attrs || !attrs->CanCustomizeColor) {
    world().log().Write("UIManager: " + CurrentCarId() + " keeps its own paint; no picker");
    return;
  }
  // Only after the check: a refused car must keep its controls, since no picker opens whose
  // confirm would bring them back.
  SetMainControls(false);
  if (ColorPicker) ColorPicker->SetActive(true);
}

void UIManager::ConfirmColor() {
  SetMainControls(true);
  if (ColorPicker) ColorPicker->SetActive(false);
}

void UIManager::ColorChanged(Color color) {
  CarAttributes* attrs = CurrentAttributes();
  PlayerInventory* inv = PlayerInventory::Instance.get();
  if (!attrs || !attrs->CanCustomizeColor || !inv) return;
  // The car and the HUD show now what the store will give back after a restart.
  color = StorableColor(color);
  // Both body materials get the colour, so the two cannot differ.
  for (auto* m : {attrs->BodyMaterial.get(), attrs->BodyDestroyedMaterial.get()})
    if (m) m->color = color;
  inv->CurrentHUDColor = color;
  inv->SetColor(color, CurrentCarId());
}

// `id` has to be the shown car: the colour goes through ColorChanged, which paints and stores
// under CurrentCarId(). Restoring therefore also writes the paint back and sets the HUD colour.
void UIManager::ApplySavedPaint(const std::string& id) {
  PlayerInventory* inv = PlayerInventory::Instance.get();
  if (!inv) return;
  const PlayerInventory::StoredPaint paint = inv->FindPaint(id);
  if (!paint.stored) return;
  // Text that is not a colour reads as no paint: the car keeps its own.
  if (!paint.color) {
    world().log().Error("UIManager: the stored paint of " + id + " is not a colour; left as it is");
    return;
  }
  ColorChanged(*paint.color);
}

void UIManager::ChangeMaterial(int index) {
  CarAttributes* attrs = CurrentAttributes();
  PlayerInventory* inv = PlayerInventory::Instance.get();
  if (!attrs || !attrs->CanCustomizeColor || !inv) return;
  // The negative test comes before the cast, which would turn -1 into a huge index, and the size
  // test before the element is read. The lists must match in length because one index serves both:
  // with 5 finishes and 5 highlights, 0 to 4 pass.
  if (ColorMaterials.size() != ColorMaterialsSelection.size() || index < 0 ||
      static_cast<size_t>(index) >= ColorMaterials.size() || !ColorMaterials[static_cast<size_t>(index)]) {
    world().log().Error("UIManager: finish " + std::to_string(index) + " is not one of the " +
                        std::to_string(ColorMaterials.size()) + " finishes (" +
                        std::to_string(ColorMaterialsSelection.size()) + " highlights); nothing changed");
    return;
  }
  const Material& finish = *ColorMaterials[static_cast<size_t>(index)];
  for (auto* m : {attrs->BodyMaterial.get(), attrs->BodyDestroyedMaterial.get()})
    if (m) {
      // Only these two values are taken, so the car keeps its own colour under the new finish.
      m->SetFloat("_Metallic", finish.GetFloat("_Metallic"));
      m->SetFloat("_Glossiness", finish.GetFloat("_Glossiness"));
    }
  // The position is stored, not the material, so reordering ColorMaterials would change what saved
  // cars get.
  inv->SetColorMaterial(CurrentCarId(), index);
  for (auto& o : ColorMaterialsSelection)
    if (o) o->SetActive(false);
  if (Object* o = ColorMaterialsSelection[static_cast<size_t>(index)].get()) o->SetActive(true);
}

void UIManager::ApplySavedFinish(const std::string& id) {
  // The highlight is this car's alone: a car with no finish stored shows none.
  for (auto& o : ColorMaterialsSelection)
    if (o) o->SetActive(false);
  PlayerInventory* inv = PlayerInventory::Instance.get();
  if (inv && inv->IsMaterialSaved(id)) ChangeMaterial(inv->GetColorMaterial(id));
}

}  // namespace tolvan
