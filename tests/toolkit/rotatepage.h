#pragma once

#include "toolkit/videorotatewidget.h"

// The rotate page with the rows the picker would add.
class RotatePage : public VideoRotateWidget
{
public:
    RotatePage()
        : VideoRotateWidget(nullptr)
    {
    }
    using VideoRotateWidget::appendFileRows;
};
