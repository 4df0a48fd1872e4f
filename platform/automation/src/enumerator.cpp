/*
 * Hands out a list of variants one at a time from a vector the enumerator owns. Once the end is
 * reached, next returns false and leaves its argument untouched until reset starts the list again.
 */
#include "automation/dispatch.h"
#include "automation/object.h"

namespace automation {

namespace {
class SnapshotEnumerator final : public Object<EnumVariant> {
public:
  explicit SnapshotEnumerator(std::vector<Variant> items) : items_(std::move(items)) {}

  bool next(Variant& out) noexcept override {
    if (position_ >= items_.size()) return false;
    out = items_[position_++];
    return true;
  }
  void reset() noexcept override { position_ = 0; }

private:
  std::vector<Variant> items_;
  std::size_t position_ = 0;
};
}  // namespace

Ref<EnumVariant> makeEnumerator(std::vector<Variant> items) {
  return make<EnumVariant, SnapshotEnumerator>(std::move(items));
}

}  // namespace automation
