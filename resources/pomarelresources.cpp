#include "resources/pomarelresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
void initPomarelResources()
{
    Q_INIT_RESOURCE(pomarel_images);
}
