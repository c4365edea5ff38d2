#include "FreedMemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace paneo::platform {

void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace paneo::platform
