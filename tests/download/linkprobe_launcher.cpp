#include "launcher/displaykey.h"

// Linked whole by corelinks.cmake to show what halvery's library needs.
int main()
{
    return displayKey().isEmpty() ? 1 : 0;
}
