// Globals.cpp: the process-wide object that exists from load to unload.
// Nothing uses it yet; it is the place for state that must live exactly as
// long as the module.
class CGlobals {
public:
    CGlobals() = default;
    virtual ~CGlobals() = default;
};

CGlobals g_Globals;
