// The simulated camera's own table of binary parameter properties: property ids, wire lengths, the wire spans a
// write carries, and the seed image each property starts from. Written apart from the SDK's codec on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace camsim {

struct WireSpan {
    uint32_t offset;
    uint32_t length;
};

// One settable value on the wire: an item's current word, a plain word, a text or a block.
struct WireValue {
    uint32_t offset; // of the item (item kinds) or of the value itself
    enum Kind { Item, ItemList, RangeList, Item24, Word, Bytes } kind;
    uint32_t length; // bytes of the whole run
    bool isFloat;    // the current value is a 32-bit float (positions, sizes)
    bool readOnly;   // travels only in read replies

    // Offset of the value list of the run, or 0 when it has none.
    uint32_t listOffset() const;
};

struct PropertySpec {
    int command;         // ParamCommand number of the client side
    int property;        // id in the head
    uint32_t wireLength; // body bytes behind the 16-byte head
    bool perStream;      // one image per stream
    bool writable;
    std::vector<WireValue> values; // in wire order
    std::vector<WireSpan> written; // what a write merges (derived from values unless handled specially)
};

// All properties of commands 20-44, in command order.
const std::vector<PropertySpec> &propertyTable();
const PropertySpec *propertyById(int property);
const PropertySpec *propertyByCommand(int command);

// The seed image of a property: every item with a current value, a different default, limits and a value list.
std::string seedImage(const PropertySpec &spec, int stream);

// Little-endian words and texts in a wire image; writes outside the image are ignored, reads give 0.
void putWord(std::string &image, uint32_t offset, uint32_t value);
uint32_t getWord(const std::string &image, uint32_t offset);
void putText(std::string &image, uint32_t offset, uint32_t field, const std::string &text);
std::string getText(const std::string &image, uint32_t offset, uint32_t field);
void putList(std::string &image, uint32_t offset, const std::vector<uint32_t> &values);

} // namespace camsim
