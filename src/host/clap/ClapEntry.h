#pragma once
// The library-wide state behind the exported clap_entry: the init counter, the descriptor block and
// the factory lookup. The exported record itself lives in ClapExport.cpp, part of the plug-in file.

#include "host/clap/ClapAbi.h"

namespace host {

struct ClapDescriptor;

class ClapEntry
{
public:
    // [main-thread] Counts one init. The first finds the library's own module (from its code, whatever
    // `pluginPath` says) and builds the descriptor block; it fails (and the count stays 0) only when
    // the module cannot be found or the block cannot be built. Later calls only count.
    static bool init(const char* pluginPath);
    // [main-thread] Counts one deinit; the last destroys the descriptor block. Extra calls are ignored.
    static void deinit();
    // [thread-safe] The factory for an identifier, or null.
    static const void* getFactory(const char* factoryId);

    // [any-thread] The descriptor block between the first init and the last deinit, else null.
    static const ClapDescriptor* descriptor();
};

} // namespace host
