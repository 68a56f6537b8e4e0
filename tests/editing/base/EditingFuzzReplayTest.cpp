// Replays the inputs kept for the fuzz targets of the editors' readers of outside bytes: the
// link detector of the notes and the icon files a person picks for an item type.
#include "common/FuzzReplay.h"
#include "fuzz/IconSourceFuzzInput.h"
#include "fuzz/LinksFuzzInput.h"

#include <gtest/gtest.h>

TEST(EditingFuzzReplay, KeptLinkInputsFindLinksInsideTheText)
{
    ReplayKeptFuzzInputs("fuzz-links", LinksFuzz::RunInput);
}

TEST(EditingFuzzReplay, KeptIconInputsLoadAtTheIconSizesOrNotAtAll)
{
    ReplayKeptFuzzInputs("fuzz-iconsource", IconSourceFuzz::RunInput);
}
