#include "app/UiService.h"

#include "app/QtUiService.h"

namespace {
IUiService* gService = nullptr;
}

IUiService& Ui()
{
    if (gService)
        return *gService;
    static QtUiService qtService;
    return qtService;
}

void SetUi(IUiService* service)
{
    gService = service;
}
