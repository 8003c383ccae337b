#include "resources/pomarelresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initImages()
{
    Q_INIT_RESOURCE(pomarel_images);
}

void initPomarelResources()
{
    initImages();
}
