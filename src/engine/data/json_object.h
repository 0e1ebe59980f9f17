#pragma once
// The object type of the engine's JSON: members in insertion order (so documents are written back
// as they were read or built), found through a hash index once an object has more than a few
// members, so that parsing or building an object of n members takes O(n) rather than O(n^2).
//
// Shaped as nlohmann::ordered_map is (a vector of pairs with the map members basic_json calls),
// so basic_json<IndexedOrderedMap> keeps ordered_json's interface. Only the members declared here
// may change the elements; the vector's own inserters would bypass the index.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::json {

// What a member can be looked up by: the key itself, a string_view or a C string.
template <class K>
concept ObjectKey = std::is_convertible_v<const K&, std::string_view>;

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class IndexedOrderedMap : public std::vector<std::pair<const Key, T>, Allocator> {
    static_assert(std::is_same_v<Key, std::string>, "keys are texts");

public:
    using Container = std::vector<std::pair<const Key, T>, Allocator>;
    using key_type = Key;
    using mapped_type = T;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using size_type = typename Container::size_type;
    using value_type = typename Container::value_type;
    using key_compare = std::equal_to<>;  // transparent: lookups by string_view or char* need no copy

    IndexedOrderedMap() = default;
    explicit IndexedOrderedMap(const Allocator& alloc) : Container(alloc) {}
    template <class It>
    IndexedOrderedMap(It first, It last, const Allocator& alloc = Allocator()) : Container(alloc) {
        insert(first, last);
    }
    IndexedOrderedMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
        : Container(alloc) {
        insert(init.begin(), init.end());
    }

    // Adds key -> value at the end unless the key is present; either way returns the key's member.
    template <ObjectKey K, class V>
    std::pair<iterator, bool> emplace(K&& key, V&& value) {
        const std::string_view view(key);
        const uint32_t hash = Indexed() ? Hash(view) : 0;
        if (const size_t at = Locate(view, hash); at != kNone) return {this->begin() + at, false};
        Container::emplace_back(std::forward<K>(key), std::forward<V>(value));
        Added(hash);
        return {std::prev(this->end()), true};
    }

    template <ObjectKey K>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    template <ObjectKey K>
    const T& operator[](const K& key) const {
        return at(key);
    }

    template <ObjectKey K>
    T& at(const K& key) {
        const size_t found = Find(key);
        if (found == kNone) throw std::out_of_range("key not found");
        return Container::operator[](found).second;
    }
    template <ObjectKey K>
    const T& at(const K& key) const {
        const size_t found = Find(key);
        if (found == kNone) throw std::out_of_range("key not found");
        return Container::operator[](found).second;
    }

    template <ObjectKey K>
    iterator find(const K& key) {
        const size_t found = Find(key);
        return found == kNone ? this->end() : this->begin() + found;
    }
    template <ObjectKey K>
    const_iterator find(const K& key) const {
        const size_t found = Find(key);
        return found == kNone ? this->end() : this->begin() + found;
    }
    template <ObjectKey K>
    size_type count(const K& key) const {
        return Find(key) == kNone ? 0 : 1;
    }

    template <ObjectKey K>
    size_type erase(const K& key) {
        const size_t found = Find(key);
        if (found == kNone) return 0;
        erase(this->begin() + found);
        return 1;
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last) {
        if (first == last) return first;
        const auto removed = std::distance(first, last);
        const auto offset = std::distance(this->begin(), first);
        // Keys are const, so the members after the gap are rebuilt in place rather than assigned.
        for (auto it = first; std::next(it, removed) != this->end(); ++it) {
            it->~value_type();
            new (&*it) value_type{std::move(*std::next(it, removed))};
        }
        Container::resize(this->size() - static_cast<size_type>(removed));
        Reindex();
        return this->begin() + offset;
    }

    void clear() noexcept {
        Container::clear();
        slots_.clear();
    }

    std::pair<iterator, bool> insert(value_type&& value) { return emplace(value.first, std::move(value.second)); }
    std::pair<iterator, bool> insert(const value_type& value) { return emplace(value.first, value.second); }
    template <class It>
    requires std::is_convertible_v<typename std::iterator_traits<It>::iterator_category, std::input_iterator_tag>
    void insert(It first, It last) {
        for (; first != last; ++first) insert(*first);
    }

private:
    // Objects up to this size are searched linearly: cheaper than hashing for a few short keys.
    static constexpr size_t kLinearUpTo = 8;
    static constexpr size_t kNone = static_cast<size_t>(-1);

    struct Slot {
        uint32_t position = 0;  // index + 1 into the members; 0 for an empty slot
        uint32_t hash = 0;
    };

    static uint32_t Hash(std::string_view key) {
        return static_cast<uint32_t>(std::hash<std::string_view>{}(key));
    }
    bool Indexed() const { return !slots_.empty(); }

    template <ObjectKey K>
    size_t Find(const K& key) const {
        const std::string_view view(key);
        return Locate(view, Indexed() ? Hash(view) : 0);
    }

    size_t Locate(std::string_view key, uint32_t hash) const {
        if (!Indexed()) {
            for (size_t i = 0; i < this->size(); ++i)
                if (Container::operator[](i).first == key) return i;
            return kNone;
        }
        const size_t mask = slots_.size() - 1;
        for (size_t s = hash & mask;; s = (s + 1) & mask) {
            const Slot& slot = slots_[s];
            if (slot.position == 0) return kNone;
            if (slot.hash == hash && Container::operator[](slot.position - 1).first == key) return slot.position - 1;
        }
    }

    static void Place(std::vector<Slot>& slots, Slot slot) {
        const size_t mask = slots.size() - 1;
        size_t s = slot.hash & mask;
        while (slots[s].position != 0) s = (s + 1) & mask;
        slots[s] = slot;
    }

    // Indexes the member just appended; `hash` is its key's hash when the map was indexed.
    void Added(uint32_t hash) {
        if (!Indexed()) {
            if (this->size() > kLinearUpTo) Reindex();
            return;
        }
        if (this->size() * 2 > slots_.size()) {
            // At most half full: move the slots to a table twice the size (hashes are kept).
            std::vector<Slot> grown(slots_.size() * 2);
            for (const Slot& slot : slots_)
                if (slot.position != 0) Place(grown, slot);
            slots_ = std::move(grown);
        }
        Place(slots_, Slot{static_cast<uint32_t>(this->size()), hash});
    }

    // Builds the index from the members (or drops it for a small object).
    void Reindex() {
        slots_.clear();
        if (this->size() <= kLinearUpTo) return;
        size_t capacity = 32;
        while (capacity < this->size() * 2) capacity *= 2;
        slots_.assign(capacity, Slot{});
        for (size_t i = 0; i < this->size(); ++i)
            Place(slots_, Slot{static_cast<uint32_t>(i + 1), Hash(Container::operator[](i).first)});
    }

    std::vector<Slot> slots_;
};

}  // namespace engine::json
