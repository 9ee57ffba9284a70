#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

#include "engine/core/handle.hpp"

namespace vw {

using ConnectionId = uint64_t;

// Synchronous event: emit() calls every listener before it returns. A listener bound to an owner
// node is skipped and dropped once that node is freed, so no listener outlives its object.
template <class... Args> class Signal {
  public:
    using Fn = std::function<void(Args...)>;

    ConnectionId connect(Fn fn) { return add(std::move(fn), {}, false, false); }
    ConnectionId connect(const Node* owner, Fn fn) {
        return add(std::move(fn), owner_id(owner), true, false);
    }
    ConnectionId connect_oneshot(Fn fn) { return add(std::move(fn), {}, false, true); }
    ConnectionId connect_oneshot(const Node* owner, Fn fn) {
        return add(std::move(fn), owner_id(owner), true, true);
    }

    void disconnect(ConnectionId id) {
        for (size_t i = 0; i < used_; ++i)
            if (conns_[i].id == id) conns_[i].dead = true;
        compact();
    }
    void disconnect_all() {
        for (size_t i = 0; i < used_; ++i)
            conns_[i].dead = true;
        compact();
    }
    size_t connection_count() const {
        size_t n = 0;
        for (size_t i = 0; i < used_; ++i)
            n += (!conns_[i].dead && owner_alive(conns_[i])) ? 1 : 0;
        return n;
    }

    // Listeners connected during an emission wait for the next one.
    void emit(Args... args) {
        ++emitting_;
        size_t n = used_;
        for (size_t i = 0; i < n; ++i) {
            if (conns_[i].dead) continue;
            if (!owner_alive(conns_[i])) {
                conns_[i].dead = true;
                continue;
            }
            if (conns_[i].oneshot) conns_[i].dead = true;
            // A deque keeps this reference valid while the call connects more listeners.
            Fn& fn = conns_[i].fn;
            if (conns_[i].oneshot) {
                Fn once = std::move(fn);
                once(args...);
            } else {
                fn(args...);
            }
        }
        --emitting_;
        compact();
    }

  private:
    struct Conn {
        Fn fn;
        ConnectionId id;
        NodeRegistry::Id owner;
        bool owned;
        bool oneshot;
        bool dead;
    };

    static NodeRegistry::Id owner_id(const Node* owner) { return node_id_of(owner); }
    static bool owner_alive(const Conn& c) { return !c.owned || runtime().nodes.get(c.owner); }

    ConnectionId add(Fn fn, NodeRegistry::Id owner, bool owned, bool oneshot) {
        // Listeners of freed owners go first, so a signal that rarely fires keeps no backlog.
        for (size_t i = 0; i < used_; ++i)
            conns_[i].dead = conns_[i].dead || !owner_alive(conns_[i]);
        compact();
        ConnectionId id = ++next_id_;
        Conn c{std::move(fn), id, owner, owned, oneshot, false};
        if (used_ < conns_.size())
            conns_[used_] = std::move(c);
        else
            conns_.push_back(std::move(c));
        ++used_;
        return id;
    }
    // Closes the gaps in order. The slots behind stay for later listeners: a signal whose
    // listeners come and go stops allocating once it has held the most it holds at once.
    void compact() {
        if (emitting_ > 0) return;
        size_t kept = 0;
        for (size_t i = 0; i < used_; ++i) {
            if (conns_[i].dead) continue;
            if (kept != i) conns_[kept] = std::move(conns_[i]);
            ++kept;
        }
        for (size_t i = kept; i < used_; ++i)
            conns_[i].fn = nullptr;
        used_ = kept;
    }

    std::deque<Conn> conns_;
    size_t used_ = 0; // conns_[0, used_) are the listeners
    ConnectionId next_id_ = 0;
    int emitting_ = 0;
};

} // namespace vw
