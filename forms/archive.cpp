#include "forms/archive.h"

#include <unordered_set>

namespace forms {
namespace {

// Reads little-endian fields from a byte span. Once a read would go past the end the
// reader fails for good: every later read gives 0 or an empty value, and the caller
// checks ok() once after a group of reads.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  size_t offset() const { return pos_; }
  size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }
  void Fail() { ok_ = false; }

  uint32_t U32() {
    if (!Has(4)) return 0;
    const uint8_t* p = bytes_.data() + pos_;
    pos_ += 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }

  std::span<const uint8_t> Bytes(size_t count) {
    if (!Has(count)) return {};
    auto out = bytes_.subspan(pos_, count);
    pos_ += count;
    return out;
  }

  void Skip(size_t count) { Bytes(count); }

  std::string CountedText() {
    auto b = Bytes(U32());
    return std::string(b.begin(), b.end());
  }

  std::string ZeroEndedText() {
    if (!ok_) return {};
    for (size_t i = pos_; i < bytes_.size(); ++i) {
      if (bytes_[i] == 0) {
        std::string out(bytes_.begin() + pos_, bytes_.begin() + i);
        pos_ = i + 1;
        return out;
      }
    }
    ok_ = false;
    return {};
  }

  // Whether `count` items of `size` bytes each can still follow; fails otherwise, so a
  // huge count never reaches an allocation.
  bool CanHold(uint64_t count, uint64_t size) {
    if (ok_ && count * size <= remaining()) return true;
    ok_ = false;
    return false;
  }

 private:
  bool Has(size_t count) {
    if (ok_ && count <= bytes_.size() - pos_) return true;
    ok_ = false;
    return false;
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

bool ReadHead(std::span<const uint8_t> body, uintptr_t handlerBase, Unit& unit) {
  ByteReader r(body);
  UnitHead& h = unit.head;
  h.typeNumber = r.U32();
  h.eventSource = r.U32();
  r.Skip(16);
  h.name = r.ZeroEndedText();
  h.comment = r.ZeroEndedText();
  r.Skip(4);  // object slot: the form's value is not a live object
  h.objectSlot = 0;
  h.left = r.I32();
  h.top = r.I32();
  h.width = r.I32();
  h.height = r.I32();
  r.Skip(4);  // cursor slot, likewise
  h.cursorSlot = 0;
  h.parent = r.U32();
  uint32_t childCount = r.U32();
  if (!r.CanHold(childCount, 4)) return false;
  h.children.resize(childCount);
  for (auto& c : h.children) c = r.U32();
  auto pointer = r.Bytes(r.U32());
  h.mousePointer.assign(pointer.begin(), pointer.end());
  h.tag = r.ZeroEndedText();
  r.Skip(4);
  h.flags = r.U32();
  h.tabOrder = r.U32();
  uint32_t bindingCount = r.U32();
  if (!r.CanHold(bindingCount, 8)) return false;
  h.events.resize(bindingCount);
  for (auto& e : h.events) {
    e.event = r.U32();
    e.offset = r.U32();
    e.handler = rt::ResolveHandler(handlerBase, e.offset);
  }
  r.Skip(20);
  if (!r.ok()) return false;
  auto own = r.Bytes(r.remaining());
  unit.ownData.assign(own.begin(), own.end());
  return true;
}

bool ReadUnitList(std::span<const uint8_t> list, uint32_t unitCount, uintptr_t handlerBase,
                  std::vector<Unit>& units) {
  ByteReader r(list);
  if (!r.CanHold(unitCount, 8)) return false;
  units.resize(unitCount);
  for (auto& u : units) u.number = r.U32();
  for (auto& u : units) u.recordOffset = r.U32();
  const auto records = list.subspan(r.offset());
  // Each unit takes a copy of its record. Records that are shared or overlap would have
  // the copies outgrow the archive (with the square of the unit count), so the records
  // together may take no more bytes than the list holds: true of every laid-out list.
  size_t taken = 0;
  for (auto& u : units) {
    if (u.recordOffset > records.size()) return false;
    ByteReader rec(records.subspan(u.recordOffset));
    auto body = rec.Bytes(rec.U32());
    if (!rec.ok()) return false;
    taken += 4 + body.size();
    if (taken > records.size()) return false;
    if (rt::IsMenuItemNumber(u.number)) {
      u.isMenuItem = true;
      u.rawBody.assign(body.begin(), body.end());
    } else if (!ReadHead(body, handlerBase, u)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<Archive> ReadArchive(std::span<const uint8_t> bytes, uintptr_t handlerBase) {
  Archive archive;
  if (bytes.empty()) return archive;
  ByteReader r(bytes);
  uint32_t tableLength = r.U32();
  if (!r.CanHold(tableLength, 1)) return std::nullopt;
  // One number and one slot per window; bytes of the table beyond whole windows are
  // not read, and the records follow the table.
  archive.windows.resize(tableLength / 8);
  for (auto& w : archive.windows) w.number = r.U32();
  for (auto& w : archive.windows) w.storedSlot = r.U32();
  r.Skip(tableLength % 8);
  for (auto& w : archive.windows) {
    w.carriedValue = r.U32();
    w.handlerSetNumber = r.U32();
    w.name = r.CountedText();
    w.comment = r.CountedText();
    uint32_t unitCount = r.U32();
    auto list = r.Bytes(r.U32());
    if (!r.ok() || !ReadUnitList(list, unitCount, handlerBase, w.units)) return std::nullopt;
  }
  if (!r.ok()) return std::nullopt;
  archive.endOffset = r.offset();
  return archive;
}

const WindowTemplate* FindWindowTemplate(const Archive& archive, uint32_t windowNumber) {
  if (!rt::IsFindableNumber(windowNumber)) return nullptr;
  for (const auto& w : archive.windows)
    if (w.number == windowNumber) return &w;
  return nullptr;
}

WindowTemplate* FindWindowTemplate(Archive& archive, uint32_t windowNumber) {
  return const_cast<WindowTemplate*>(FindWindowTemplate(static_cast<const Archive&>(archive), windowNumber));
}

int FindUnit(const WindowTemplate& window, uint32_t unitNumber) {
  if (!rt::IsFindableNumber(unitNumber)) return -1;
  for (size_t i = 0; i < window.units.size(); ++i)
    if (window.units[i].number == unitNumber) return static_cast<int>(i);
  return -1;
}

int EventSourceUnit(const WindowTemplate& window, int index) {
  if (index < 0 || static_cast<size_t>(index) >= window.units.size()) return -1;
  if (window.units[index].isMenuItem) return -1;
  std::unordered_set<int> seen{index};
  int current = index;
  for (;;) {
    const Unit& u = window.units[current];
    if (u.head.eventSource == 0) return current;
    int next = FindUnit(window, u.head.eventSource);
    if (next < 0 || window.units[next].isMenuItem ||
        window.units[next].head.typeNumber != u.head.typeNumber || !seen.insert(next).second)
      return current;
    current = next;
  }
}

rt::HandlerRef FindHandler(const WindowTemplate& window, int index, uint32_t event) {
  int source = EventSourceUnit(window, index);
  if (source < 0) return {};
  for (const auto& e : window.units[source].head.events)
    if (e.event == event) return e.handler;
  return {};
}

}  // namespace forms
