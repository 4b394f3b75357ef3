/*
 * Turns the Archive model back into the little-endian layout that ReadArchive parses. ByteWriter
 * only appends to its growing byte vector. WriteUnitBody writes one unit's head fields in the same
 * order ReadHead reads them, then the unit's own data. WriteArchive writes the window table and
 * then each window's record, building each unit list in two buffers: unit numbers and offsets in
 * one, record bodies in the other, joined at the end. Reserved words and both slots are written as
 * zero.
 */
#include "forms/archive_writer.h"

namespace forms {
namespace {

class ByteWriter {
 public:
  std::vector<uint8_t> bytes;

  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Bytes(const void* data, size_t size) {
    auto p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
  }
  void Zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }
  void CountedText(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    Bytes(s.data(), s.size());
  }
  void ZeroEndedText(const std::string& s) {
    Bytes(s.data(), s.size());
    bytes.push_back(0);
  }
};

}  // namespace

// A menu item's body goes out exactly as it was read; its head and ownData are not used.
std::vector<uint8_t> WriteUnitBody(const Unit& unit) {
  if (unit.isMenuItem) return unit.rawBody;
  const UnitHead& h = unit.head;
  ByteWriter w;
  w.U32(h.typeNumber);
  w.U32(h.eventSource);
  // The 16 bytes that ReadHead skips after the event source.
  w.Zeros(16);
  w.ZeroEndedText(h.name);
  w.ZeroEndedText(h.comment);
  w.U32(0);  // object slot
  w.U32(static_cast<uint32_t>(h.left));
  w.U32(static_cast<uint32_t>(h.top));
  w.U32(static_cast<uint32_t>(h.width));
  w.U32(static_cast<uint32_t>(h.height));
  w.U32(0);  // cursor slot
  w.U32(h.parent);
  w.U32(static_cast<uint32_t>(h.children.size()));
  for (uint32_t c : h.children) w.U32(c);
  w.U32(static_cast<uint32_t>(h.mousePointer.size()));
  w.Bytes(h.mousePointer.data(), h.mousePointer.size());
  w.ZeroEndedText(h.tag);
  // The 4 bytes that ReadHead skips after the tag.
  w.U32(0);
  w.U32(h.flags);
  w.U32(h.tabOrder);
  w.U32(static_cast<uint32_t>(h.events.size()));
  for (const auto& e : h.events) {
    w.U32(e.event);
    w.U32(e.offset);
  }
  // The 20 bytes that ReadHead skips before the own data, which fills the rest of the body.
  w.Zeros(20);
  w.Bytes(unit.ownData.data(), unit.ownData.size());
  return std::move(w.bytes);
}

std::vector<uint8_t> WriteArchive(const Archive& archive) {
  ByteWriter w;
  // Always a whole multiple of 8, so the reader skips no remainder. For example, 3 windows give 24
  // and are read back as 3 windows.
  w.U32(static_cast<uint32_t>(archive.windows.size() * 8));
  for (const auto& win : archive.windows) w.U32(win.number);
  for (const auto& win : archive.windows) w.U32(win.storedSlot);
  for (const auto& win : archive.windows) {
    w.U32(win.carriedValue);
    w.U32(win.handlerSetNumber);
    w.CountedText(win.name);
    w.CountedText(win.comment);
    w.U32(static_cast<uint32_t>(win.units.size()));

    ByteWriter list;
    ByteWriter records;
    for (const auto& u : win.units) list.U32(u.number);
    for (const auto& u : win.units) {
      // The offset is taken before the body is added and counts from the first record. The first
      // unit gets 0 and the second gets 4 plus the first body's length. Because the records lie
      // end to end without sharing, the reader's check on the records' total size holds.
      list.U32(static_cast<uint32_t>(records.bytes.size()));
      auto body = WriteUnitBody(u);
      records.U32(static_cast<uint32_t>(body.size()));
      records.Bytes(body.data(), body.size());
    }
    // The records come after all 2n number and offset words, which is where the reader begins
    // counting offsets.
    list.Bytes(records.bytes.data(), records.bytes.size());
    w.U32(static_cast<uint32_t>(list.bytes.size()));
    w.Bytes(list.bytes.data(), list.bytes.size());
  }
  return std::move(w.bytes);
}

}  // namespace forms
