/*
 * Makes an object follow the weighted mean of its sources' poses, each shifted by a stored offset.
 * Four lists run in parallel by source index, but the weight and offset lists may be shorter than
 * the sources: a missing weight counts as 1 and a missing offset as zero.
 * ActivateWithCurrentOffsets records the present placement and switches the constraint on, and
 * LateUpdate then applies it through ApplyNow.
 */
#include "host/physics/parent_constraint.h"

#include <algorithm>

#include "host/core/log.h"
#include "host/scene/transform.h"

namespace host {

namespace {
// False, with an error logged, for an index past the last source.
bool HasSource(const ParentConstraint& c, std::size_t index) {
  if (index < c.sources.size()) return true;
  Log::Error("physics.constraint_index: source {} of {} is out of range ({} sources)", index, c.gameObject().name(),
             c.sources.size());
  return false;
}
}  // namespace

std::size_t ParentConstraint::AddSource(const Source& source) {
  sources.push_back(source.sourceTransform);
  // Sizing to the new source count fills gaps with 1 and cuts leftovers, so back() is the new
  // source's slot. With three sources and one weight, the list grows to four: two gaps become 1
  // and the last takes the given weight.
  sourceWeights.resize(sources.size(), 1.0f);
  sourceWeights.back() = source.weight;
  translationOffsets.resize(sources.size());
  rotationOffsets.resize(sources.size());
  translationOffsets.back() = Vector3::Zero();
  rotationOffsets.back() = Vector3::Zero();
  return sources.size() - 1;
}

// Sources after the removed one move down by one, so indices held from AddSource may no longer
// match.
void ParentConstraint::RemoveSource(std::size_t index) {
  if (!HasSource(*this, index)) return;
  const auto at = static_cast<std::ptrdiff_t>(index);
  sources.erase(sources.begin() + at);
  if (index < sourceWeights.size()) sourceWeights.erase(sourceWeights.begin() + at);
  if (index < translationOffsets.size()) translationOffsets.erase(translationOffsets.begin() + at);
  if (index < rotationOffsets.size()) rotationOffsets.erase(rotationOffsets.begin() + at);
}

ParentConstraint::Source ParentConstraint::GetSource(std::size_t index) const {
  if (!HasSource(*this, index)) return {};
  return {sources[index], index < sourceWeights.size() ? sourceWeights[index] : 1.0f};
}

void ParentConstraint::SetSource(std::size_t index, const Source& source) {
  if (!HasSource(*this, index)) return;
  sources[index] = source.sourceTransform;
  // Earlier sources without a stored weight get 1, the value they already counted as.
  if (sourceWeights.size() < sources.size()) sourceWeights.resize(sources.size(), 1.0f);
  sourceWeights[index] = source.weight;
}

void ParentConstraint::ActivateWithCurrentOffsets() {
  translationOffsets.resize(sources.size());
  rotationOffsets.resize(sources.size());
  const Vector3 p = transform().position();
  const Quaternion q = transform().rotation();
  for (std::size_t i = 0; i < sources.size(); ++i) {
    Transform* s = sources[i].Get();
    if (s == nullptr) continue;
    // Offsets in the source's frame, unscaled: the follower keeps its distance when the source scales.
    const Quaternion inv = Quaternion::Inverse(s->rotation());
    // This undoes the placement in ApplyNow, so the object stays put until a source moves. With an
    // unturned source at x = 1 and the object at x = 4, the offset is 3; moving the source to 10
    // puts the object at 13.
    translationOffsets[i] = inv * (p - s->position());
    rotationOffsets[i] = (inv * q).EulerAngles();
  }
  constraintActive = true;
}

void ParentConstraint::ApplyNow() {
  if (!constraintActive || weight <= 0) return;
  Vector3 position;
  Quaternion rotation = Quaternion::Identity();
  float total = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    Transform* s = sources[i].Get();
    const float w = i < sourceWeights.size() ? sourceWeights[i] : 1.0f;
    // Skipping non-positive weights keeps the total a sum of positive shares.
    if (s == nullptr || w <= 0) continue;
    const Vector3 offset = i < translationOffsets.size() ? translationOffsets[i] : Vector3::Zero();
    const Vector3 turn = i < rotationOffsets.size() ? rotationOffsets[i] : Vector3::Zero();
    const Quaternion sr = s->rotation();
    const Vector3 p = s->position() + sr * offset;
    const Quaternion q = sr * Quaternion::Euler(turn);
    // The total must include this weight before the blend below: weights 1, 1 and 2 blend by 1
    // (taken whole), 1/2 and 2/4.
    total += w;
    position += p * w;
    // Running blend: each new source pulls the rotation by its share of the weight so far.
    rotation = total == w ? q : Quaternion::Slerp(rotation, q, w / total);
  }
  // With no usable source the object keeps its pose, and the division by zero is avoided.
  if (total <= 0) return;
  position /= total;
  const float k = std::min(weight, 1.0f);
  if (k < 1.0f) {
    // The blend starts from the current pose on each call, so with weight 0.5 and nothing else
    // moving the object, the remaining gap halves every time.
    position = Vector3::Lerp(transform().position(), position, k);
    rotation = Quaternion::Slerp(transform().rotation(), rotation, k);
  }
  transform().SetPositionAndRotation(position, rotation);
}

void ParentConstraint::LateUpdate() { ApplyNow(); }

void ParentConstraint::Describe(TypeBuilder<ParentConstraint>& t) {
  t.Field("constraintActive", &ParentConstraint::constraintActive);
  t.Field("weight", &ParentConstraint::weight);
  t.Field("sources", &ParentConstraint::sources);
  t.Field("sourceWeights", &ParentConstraint::sourceWeights);
  t.Field("translationOffsets", &ParentConstraint::translationOffsets);
  t.Field("rotationOffsets", &ParentConstraint::rotationOffsets);
  t.Order(10000);
}

}  // namespace host
