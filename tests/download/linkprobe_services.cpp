#include "services/formatting.h"

// Linked whole by corelinks.cmake to show what the services need.
int main()
{
    return formatSize(0).isEmpty() ? 1 : 0;
}
