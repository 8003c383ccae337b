#include "pages/checkqurlitem.h"

CheckQURLItem::CheckQURLItem(QWidget *parent)
    : QDialog(parent)
{
}

void CheckQURLItem::initUI() {}
