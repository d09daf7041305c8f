// ModuleAnchor.cpp: the shared library's own translation unit on Linux;
// everything else comes whole from the core library.
