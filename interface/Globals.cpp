// Globals.cpp: the process-wide object that exists from load to unload.
// The module's start-up makes it, empty, by static initialisation, and its
// shut-down destroys it; no operation uses it.
class CGlobals {
public:
    CGlobals() = default;
    virtual ~CGlobals() = default;
};

CGlobals g_Globals;
