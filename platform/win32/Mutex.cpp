// Mutex.cpp: the named mutex that serialises log rotation across
// processes, over the Windows kernel object.
#include <windows.h>

#include "../Platform.h"

namespace plat {

MutexHandle OpenNamedMutex(const char* name)
{
    HANDLE h = CreateMutexA(nullptr, FALSE, name);
    return h ? reinterpret_cast<MutexHandle>(h) : kNoMutex;
}

MutexWait WaitNamedMutex(MutexHandle h, unsigned ms)
{
    switch (WaitForSingleObject(reinterpret_cast<HANDLE>(h), ms)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // the holder died; the mutex is ours now
        return MutexWait::Acquired;
    case WAIT_TIMEOUT: return MutexWait::TimedOut;
    default: return MutexWait::Failed;
    }
}

void ReleaseNamedMutex(MutexHandle h)
{
    ReleaseMutex(reinterpret_cast<HANDLE>(h));
}

void CloseNamedMutex(MutexHandle h)
{
    CloseHandle(reinterpret_cast<HANDLE>(h));
}

}  // namespace plat
