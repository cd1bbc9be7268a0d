#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Korvi::Utils {

// A map from text keys that keeps its entries in insertion order, for the game's maps whose order
// reaches the outside (JSON members, form fields). Add refuses a key that is present; operator[]
// and Set replace a present key's value in place.
template <typename V>
class OrderedDict {
public:
    using value_type = std::pair<std::string, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    // Throws std::invalid_argument when the key is present already.
    void Add(std::string key, V value) {
        if (index_.count(key)) {
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        key);
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(std::move(key), std::move(value));
    }

    // Replaces the value of a present key in place, or appends the entry.
    void Set(std::string key, V value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return;
        }
        Add(std::move(key), std::move(value));
    }

    // The value of a key, appended default-constructed when absent (as std::map does).
    V& operator[](const std::string& key) {
        auto it = index_.find(key);
        if (it != index_.end()) return entries_[it->second].second;
        Add(key, V{});
        return entries_.back().second;
    }

    // Throws std::out_of_range naming the key when it is absent.
    V& at(std::string_view key) { return const_cast<V&>(std::as_const(*this).at(key)); }
    const V& at(std::string_view key) const {
        auto it = index_.find(std::string(key));
        if (it == index_.end()) {
            throw std::out_of_range("The given key '" + std::string(key) +
                                    "' was not present in the dictionary.");
        }
        return entries_[it->second].second;
    }

    const V* Find(std::string_view key) const {
        auto it = index_.find(std::string(key));
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool ContainsKey(std::string_view key) const { return index_.count(std::string(key)) > 0; }

    // Removes the key if present; the others keep their order.
    bool Remove(std::string_view key) {
        auto it = index_.find(std::string(key));
        if (it == index_.end()) return false;
        const std::size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& [k, i] : index_) {
            if (i > at) --i;
        }
        return true;
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    friend bool operator==(const OrderedDict& a, const OrderedDict& b) {
        return a.entries_ == b.entries_;
    }

private:
    std::vector<value_type> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace Korvi::Utils
