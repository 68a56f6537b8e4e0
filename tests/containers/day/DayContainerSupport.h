// A Day or Multi-day container as the tests use it: on the real document, its filter resolved,
// shown at 900 x 600, owned by the list given.
#pragma once

#include "containers/base/ContainerPorts.h"
#include "containers/day/DayContainer.h"
#include "core/document/CalendarDocument.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace container_test {

inline CDayContainer &ShowDayContainer(std::vector<std::unique_ptr<CDayContainer>> &kept, int kind,
                                       CContainerContext &context, CCalendarDocument &doc)
{
    kept.push_back(std::make_unique<CDayContainer>(kind));
    CDayContainer &c = *kept.back();
    c.SetContext(&context);
    c.SetDocument(&doc);
    EXPECT_EQ(c.ResolveFilter(), S_OK);
    c.resize(900, 600);
    c.show();
    return c;
}

} // namespace container_test
