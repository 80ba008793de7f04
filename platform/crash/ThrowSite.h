#pragma once

// Where the last C++ exception of the calling thread was thrown: the object and the stack at
// the throw, recorded by a hook on the runtime's throw routine.
struct ThrowSite
{
    static constexpr int MaxFrames = 48;
    const void *object = nullptr;
    void *frames[MaxFrames];
    int frameCount = 0;
};

const ThrowSite &lastThrowSite();
