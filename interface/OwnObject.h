// OwnObject.h: tells this library's own interface objects from a host's
// without run-time type information.
//
// A host may pass in an object of its own class that implements the
// interface, built without RTTI; dynamic_cast on it reads type information
// the object does not have and faults. What every implementation of an
// interface does have is the pointer to its table of virtual functions at
// its start: it is what any call through the interface reads first, so
// reading it touches nothing a call would not. The library's classes are
// final, so each of their objects carries exactly the table of its class,
// and a foreign object carries another.
#ifndef RECIPLINE_INTERFACE_OWNOBJECT_H
#define RECIPLINE_INTERFACE_OWNOBJECT_H

#include <cstring>
#include <type_traits>

// The table pointer at the start of an object seen through its interface.
template <typename Interface>
const void* VirtualTableOf(const Interface* pObject)
{
    static_assert(std::is_polymorphic<Interface>::value, "only interfaces have a table");
    const void* table = nullptr;
    std::memcpy(&table, static_cast<const void*>(pObject), sizeof table);
    return table;
}

// The Impl behind pObject when it is one of this library's own, else null.
// Impl must be final and default-constructible without allocating, and
// derive from Interface alone.
template <typename Impl, typename Interface>
Impl* OwnObjectFrom(Interface* pObject)
{
    static_assert(std::is_final<Impl>::value, "a derived class would carry another table");
    static_assert(std::is_base_of<Interface, Impl>::value, "Impl implements Interface");
    if (!pObject) return nullptr;
    // Read once from a probe of the class; the same for every object of it.
    static const void* const ownTable = [] {
        Impl probe;
        return VirtualTableOf<Interface>(&probe);
    }();
    if (VirtualTableOf(pObject) != ownTable) return nullptr;
    return static_cast<Impl*>(pObject);
}

#endif
