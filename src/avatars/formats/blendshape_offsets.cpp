/*
 * Packs groups of named vertex and normal offsets into little-endian bytes and reads them back.
 * The layout is all group counts first, then for each group its record sizes followed by the
 * records; a record is three lengths, a name, the vertices and the normals. Reading compares
 * announced counts and sizes with the bytes left before it allocates or slices, and the inner
 * lengths with the record. The first broken rule ends the read with its place in the message, and
 * no partial result is returned.
 */
#include "avatars/formats/blendshape_offsets.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "engine/gui/utf8.h"

namespace Velmorant::Avatars {
namespace {

// Three 4-byte lengths, for name, vertices and normals; also the size of the smallest possible
// record.
constexpr size_t kRecordHead = 12;
constexpr size_t kMaxNameBytes = 1024;

// Lowest byte first on any machine: 300 is written as 2C 01 00 00. Going through unsigned keeps
// the sign bit from filling the shifted value.
void PutInt(std::vector<uint8_t>& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

// Writes the bit pattern of each float, 12 bytes a vector, so values come back exactly.
void PutVectors(std::vector<uint8_t>& out, const std::vector<engine::Vector3>& vectors) {
    for (const auto& v : vectors)
        for (float f : {v.x, v.y, v.z}) PutInt(out, std::bit_cast<int32_t>(f));
}

// The caller must have four bytes at `at`. Each byte is widened to unsigned before the shift,
// since a high byte of 0x80 or more would otherwise reach the sign bit of an int.
int32_t GetInt(const uint8_t* at) {
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

// Reads ahead over the file; every read is checked against what remains.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t remaining() const { return bytes_.size() - offset_; }
    size_t offset() const { return offset_; }
    // When fewer than four bytes remain, neither the value nor the position changes.
    bool Int(int32_t& value) {
        if (remaining() < 4) return false;
        value = GetInt(bytes_.data() + offset_);
        offset_ += 4;
        return true;
    }
    // Does not test `count` itself: it must not exceed remaining(), which Deserialize makes sure
    // of for a whole group at once.
    std::span<const uint8_t> Take(size_t count) {
        auto part = bytes_.subspan(offset_, count);
        offset_ += count;
        return part;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t offset_ = 0;
};

bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

bool ReadVectors(std::span<const uint8_t> block, std::vector<engine::Vector3>& out) {
    // Counts whole vectors only: a block of 30 bytes gives 7 floats and so 2 vectors, and its last
    // 6 bytes are not used.
    const size_t count = block.size() / 4 / 3;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        float f[3];
        for (int k = 0; k < 3; ++k) f[k] = std::bit_cast<float>(GetInt(block.data() + (i * 3 + k) * 4));
        // One NaN or infinity refuses the block; `out` is then partly filled, and the caller drops
        // it.
        if (!std::isfinite(f[0]) || !std::isfinite(f[1]) || !std::isfinite(f[2])) return false;
        out[i] = {f[0], f[1], f[2]};
    }
    return true;
}

// Needs at least 12 bytes in `record`, which the size check in Deserialize guarantees.
bool ReadRecord(std::span<const uint8_t> record, SerializedBlendshape& out, std::string* error) {
    const int32_t n = GetInt(record.data()), v = GetInt(record.data() + 4), m = GetInt(record.data() + 8);
    // Must come before the unsigned sum below: a length of -1 would become 2^64 - 1, and 12 plus
    // that wraps round to 11, which would pass.
    if (n < 0 || v < 0 || m < 0) return Fail(error, "a negative length");
    // Summed in 64 bits, because three lengths near the int32 limit do not fit in 32. A record
    // longer than its parts is accepted.
    if (kRecordHead + static_cast<uint64_t>(n) + static_cast<uint64_t>(v) + static_cast<uint64_t>(m) > record.size())
        return Fail(error, "a name and offsets longer than the record");
    if (static_cast<size_t>(n) > kMaxNameBytes) return Fail(error, "a name over 1 KiB");
    const auto name = record.subspan(kRecordHead, static_cast<size_t>(n));
    out.name.assign(reinterpret_cast<const char*>(name.data()), name.size());
    if (!engine::utf8::IsValid(out.name)) return Fail(error, "a name that is not UTF-8");
    // With a name of 5 bytes and 24 bytes of vertices, the vertices start at 12 + 5 = 17 and the
    // normals at 17 + 24 = 41.
    if (!ReadVectors(record.subspan(kRecordHead + static_cast<size_t>(n), static_cast<size_t>(v)), out.verts) ||
        !ReadVectors(record.subspan(kRecordHead + static_cast<size_t>(n) + static_cast<size_t>(v), static_cast<size_t>(m)), out.normals))
        return Fail(error, "an offset that is not a finite number");
    return true;
}

}  // namespace

std::vector<uint8_t> SerializedBlendshape::Serialize() const {
    std::vector<uint8_t> out;
    out.reserve(kRecordHead + name.size() + (verts.size() + normals.size()) * 12);
    PutInt(out, static_cast<int32_t>(name.size()));
    // Lengths are in bytes, not vectors: two vertices are written as 24.
    PutInt(out, static_cast<int32_t>(verts.size() * 12));
    PutInt(out, static_cast<int32_t>(normals.size() * 12));
    out.insert(out.end(), name.begin(), name.end());
    PutVectors(out, verts);
    PutVectors(out, normals);
    return out;
}

std::vector<uint8_t> AnimationBlendshapes::Serialize() const {
    std::vector<uint8_t> out;
    for (const auto& group : groups) PutInt(out, static_cast<int32_t>(group.size()));
    for (const auto& group : groups) {
        // The sizes stand before the records in the file, so a group's records are built first and
        // measured, then appended. An empty group adds nothing beyond its zero count.
        std::vector<std::vector<uint8_t>> records;
        for (const auto& shape : group) records.push_back(shape.Serialize());
        for (const auto& record : records) PutInt(out, static_cast<int32_t>(record.size()));
        for (const auto& record : records) out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

std::optional<AnimationBlendshapes> AnimationBlendshapes::Deserialize(std::span<const uint8_t> bytes, std::string* error) {
    // Puts the common prefix before the message and returns none, so each check below can leave in
    // one statement.
    const auto fail = [error](const std::string& message) -> std::optional<AnimationBlendshapes> {
        Fail(error, "blendshape offsets: " + message);
        return std::nullopt;
    };
    Cursor in(bytes);
    std::array<int32_t, kGroups> counts{};
    for (auto& count : counts)
        if (!in.Int(count)) return fail("shorter than its five counts");
    AnimationBlendshapes result;
    for (size_t g = 0; g < kGroups; ++g) {
        const std::string where = "group " + std::to_string(g) + ": ";
        if (counts[g] < 0) return fail(where + "a negative count");
        // Checked before the size table is allocated, so a huge count in a small file costs no
        // memory. The product is 64-bit and cannot wrap.
        if (static_cast<uint64_t>(counts[g]) * 4 > in.remaining())
            return fail(where + std::to_string(counts[g]) + " record sizes announced, the file ends first");
        std::vector<size_t> sizes(static_cast<size_t>(counts[g]));
        uint64_t total = 0;
        for (auto& size : sizes) {
            int32_t value = 0;
            // The result can be ignored: the check above has made sure that four bytes are there
            // for each size.
            in.Int(value);
            // This also catches negative sizes, so the conversion to size_t below keeps the value.
            if (value < static_cast<int32_t>(kRecordHead))
                return fail(where + "a record size under 12 bytes");
            size = static_cast<size_t>(value);
            total += size;
        }
        // Once the sum fits, each Take below stays inside the file.
        if (total > in.remaining())
            return fail(where + "records of " + std::to_string(total) + " bytes announced, " +
                                   std::to_string(in.remaining()) + " remain");
        auto& group = result.groups[g];
        group.resize(sizes.size());
        for (size_t r = 0; r < sizes.size(); ++r) {
            // Noted before Take moves the cursor, so the message gives the byte where the record
            // starts.
            const size_t at = in.offset();
            std::string why;
            if (!ReadRecord(in.Take(sizes[r]), group[r], &why))
                return fail(where + "record " + std::to_string(r) + " at byte " + std::to_string(at) + ": " + why);
        }
    }
    return result;
}

}  // namespace Velmorant::Avatars
