#include "game/rig/stamped_tile.h"

#include "game/economy/income_ui.h"
#include "host/physics/collider.h"
#include "host/render/material.h"

void StampedTile::Awake() {
  if (host::GameObject* c = cross.Get()) c->SetActive(true);
}

void StampedTile::Start() {
  Tile* t = FindTile();
  // A cell stamped before its first frame (restoration runs later, but a head may be quicker)
  // keeps its tile shown.
  if (t != nullptr && !stamped_) {
    if (host::MeshRenderer* r = t->mainRenderer.Get()) r->SetEnabled(false);
  }
}

Tile* StampedTile::FindTile() {
  if (!tile_) tile_ = GetComponent<Tile>();
  return tile_.Get();
}

void StampedTile::SetColliderEnabled(bool enabled) {
  // In place, without GetComponents' list (an allocation per stamp): switching a collider on or
  // off adds or removes no component. The physics keeps the collider and changes its filter group.
  for (const auto& comp : gameObject().components()) {
    if (comp->isPendingDestroy()) continue;
    if (auto* c = dynamic_cast<host::Collider*>(comp.get())) c->SetEnabled(enabled);
  }
}

void StampedTile::Enable() {
  if (stamped_) return;
  if (host::GameObject* c = cross.Get()) c->SetActive(false);
  if (host::MeshRenderer* q = highlightQuad.Get()) q->gameObject().SetActive(true);
  SetColliderEnabled(true);
}

bool StampedTile::Stamp(bool paid) {
  if (stamped_) return false;
  stamped_ = true;
  SetColliderEnabled(false);
  if (Tile* t = FindTile()) {
    if (host::MeshRenderer* r = t->mainRenderer.Get()) r->SetEnabled(true);
  }
  // The money goes into the save record before OnStamped hands the cell to its zone: the zone's
  // last cell raises a save moment from there, and that record must not hold the cell unpaid.
  if (paid) {
    ++paidStampsTotal_;
    if (IncomeUI* income = IncomeUI::Instance()) income->SpawnMoney(transform().position(), reward);
  }
  OnStamped.Raise(*this);
  return true;
}

bool StampedTile::Stamped() { return Stamp(true); }

bool StampedTile::PreStamped() { return Stamp(false); }

void StampedTile::SetHighlightColor(const host::Color& color) {
  host::MeshRenderer* q = highlightQuad.Get();
  if (q == nullptr) return;
  if (host::Material* m = q->material()) m->SetColor(host::Material::kBaseColor, color);
}

void StampedTile::Describe(host::TypeBuilder<StampedTile>& t) {
  t.Field("cross", &StampedTile::cross);
  t.Field("highlightQuad", &StampedTile::highlightQuad);
}
