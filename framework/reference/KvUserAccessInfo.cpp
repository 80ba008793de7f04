/*
 * Holds the one installed user-access provider in a file-level pointer; setting it returns the
 * previous one, so a caller can put that back later.
 */
#include "framework/reference/KvUserAccessInfo.h"

namespace {
IKvUserAccessInfo *g_userAccessInfo = nullptr;
}

IKvUserAccessInfo *KvUserAccessInfo()
{
    return g_userAccessInfo;
}

IKvUserAccessInfo *SetKvUserAccessInfo(IKvUserAccessInfo *info)
{
    IKvUserAccessInfo *previous = g_userAccessInfo;
    g_userAccessInfo = info;
    return previous;
}
