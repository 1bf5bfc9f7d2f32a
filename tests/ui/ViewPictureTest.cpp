// The picture of the view and the map, pixel by pixel.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "render/ViewComposer.h"
#include "ui/tools/OrgSelection.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"
#include "ui/windows/MapWindow.h"

#include <QRadioButton>

namespace {

constexpr uint32_t Black = 0xFF000000u;
constexpr uint32_t Green128 = 0xFF008000u; // the colour of an organism the user adds

uint32_t At(const QImage& image, int x, int y) {
    return image.pixel(x, y) | Black;
}

// The smallest rectangle holding every pixel where the two pictures differ.
QRect Difference(const QImage& a, const QImage& b) {
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (At(a, x, y) != At(b, x, y)) r |= QRect(x, y, 1, 1);
    return r;
}

class ViewPictureTest : public MainFormTest {
protected:
    void SetUp() override {
        Start();
        Env().NewEnvironment(8, 4);
        Form->EnvView().SetScale(8);
        Form->ViewMenu().RefreshAll();
    }
};

} // namespace

TEST_F(ViewPictureTest, GroundIsOneBlockPerCell) {
    for (int32_t layers : {int32_t(LayerFood), int32_t(0)}) {
        Form->EnvView().SetLayers(layers);
        Form->ViewMenu().RefreshAll();
        const QImage picture = ViewPicture();
        ASSERT_EQ(picture.size(), QSize(64, 32));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t cell =
                    layers ? PixelOfLayer(Env().FoodImage()[size_t(x / 8 + y / 8 * 8)])
                           : Form->EnvView().Background.pixel(x / 8, y / 8) | Black;
                ASSERT_EQ(At(picture, x, y), cell) << x << "," << y << " layers " << layers;
            }
    }
}

TEST_F(ViewPictureTest, OrganismOfMassOneIsADiscOneCellAcross) {
    Form->EnvView().SetLayers(LayerFood | LayerOrgs);
    Form->ViewMenu().RefreshAll();
    const QImage ground = ViewPicture();
    TOrg* org = Env().AddUserOrg("Vornik", 2, 1);
    ASSERT_EQ(org->Mass, 1);
    Form->EnvView().DrawView();
    const QImage picture = ViewPicture();

    // 8 pixels across, from 16 to 23 and from 8 to 15: centred on (20, 12).
    EXPECT_EQ(Difference(ground, picture), QRect(16, 8, 8, 8));
    EXPECT_EQ(At(picture, 20, 12), Green128);
    EXPECT_EQ(At(picture, 16, 12), Black); // the outline
    EXPECT_EQ(At(picture, 23, 11), Black);
    EXPECT_EQ(At(picture, 16, 8), At(ground, 16, 8)); // the corner stays ground

    // At 6,25 % the radius is Round(0.5) = 0: nothing is drawn.
    Form->EnvView().SetScale(1);
    Form->EnvView().DrawView();
    const QImage small = ViewPicture();
    Action("OrgsItem")->trigger();
    EXPECT_EQ(Difference(small, ViewPicture()), QRect());
}

TEST_F(ViewPictureTest, ChemicalLayerOfZerosChangesNothing) {
    Form->EnvView().SetLayers(LayerFood | LayerOrgs);
    Form->ViewMenu().RefreshAll();
    const QImage without = ViewPicture();
    Action("ChemItem")->trigger();
    ASSERT_EQ(Form->EnvView().Layers(), LayerFood | LayerChem | LayerOrgs);
    EXPECT_EQ(Difference(without, ViewPicture()), QRect());

    // A chemical cell covers its block with the chemical palette's colour.
    Env().SetChem(3, 2, 7);
    Form->EnvView().DrawView();
    const QImage with = ViewPicture();
    EXPECT_EQ(Difference(without, with), QRect(24, 16, 8, 8));
    EXPECT_EQ(At(with, 27, 19), PixelOfColor(ChemPalette[7]));
}

TEST_F(ViewPictureTest, DoubleBufferOnAndOffLookTheSame) {
    Form->EnvView().SetLayers(LayerFood | LayerChem | LayerOrgs);
    Env().SetChem(1, 1, 200);
    for (int i = 0; i < 6; ++i)
        Env().AddUserOrg("Vornik", i, i % 4)->Mass = uint8_t(1 + 40 * i);
    Form->Selection().Select(Env().Orgs()[2]);
    for (int32_t scale : {2, 8, 32}) {
        Form->EnvView().SetScale(scale);
        Form->EnvView().SetDoubleBuffer(true);
        Form->ViewMenu().RefreshAll();
        const QImage buffered = ViewPicture();
        Form->EnvView().SetDoubleBuffer(false);
        Form->ViewMenu().RefreshAll();
        EXPECT_EQ(Difference(buffered, ViewPicture()), QRect()) << "scale " << scale;
    }
}

TEST_F(ViewPictureTest, SelectionMarkerInvertsTheSquareAndTwoLines) {
    Form->EnvView().SetLayers(LayerFood | LayerOrgs);
    TOrg* org = Env().AddUserOrg("Vornik", 2, 1);
    Form->ViewMenu().RefreshAll();
    const QImage plain = ViewPicture();
    Form->Selection().Select(org);
    Form->EnvView().DrawView();
    const QImage marked = ViewPicture();
    // The vertical line at x = 20 runs over the whole height, the horizontal
    // one at y = 12 over the whole width; each pixel is the inverse of before.
    for (int y : {0, 3, 31})
        EXPECT_EQ(At(marked, 20, y), At(plain, 20, y) ^ 0x00FFFFFFu) << y;
    for (int x : {0, 40, 63})
        EXPECT_EQ(At(marked, x, 12), At(plain, x, 12) ^ 0x00FFFFFFu) << x;
    // The square's corner is inverted; where a line crosses the square's edge
    // it is inverted twice and shows the disc's picture again.
    EXPECT_EQ(At(marked, 16, 8), At(plain, 16, 8) ^ 0x00FFFFFFu);
    EXPECT_EQ(At(marked, 20, 8), At(plain, 20, 8));
    EXPECT_EQ(At(marked, 33, 3), At(plain, 33, 3)); // off the marker
}

TEST_F(ViewPictureTest, MapShowsOneDotPerOrganismAndTheFrame) {
    Form->EnvView().SetLayers(LayerFood | LayerOrgs);
    TOrg* org = Env().AddUserOrg("Vornik", 2, 1);
    org->Color = 0x0000FF; // red
    Form->ViewMenu().RefreshAll();
    ASSERT_EQ(Form->MapArea().size(), QSize(256, 128));
    QImage map = Form->MapArea().grab().toImage().convertToFormat(QImage::Format_RGB32);
    // 32 map pixels a cell: cell (2, 1) covers 64..95 x 32..63.
    EXPECT_EQ(At(map, 80, 48), 0xFFFF0000u);
    EXPECT_EQ(At(map, 120, 48), Black);
    // The frame of the visible area, inverted from black, surrounds the whole
    // environment, which fits in the view; its left and top edges are at 0.
    EXPECT_EQ(At(map, 0, 100), 0xFFFFFFFFu);
    EXPECT_EQ(At(map, 100, 0), 0xFFFFFFFFu);

    Form->MapForm().SpeciesColorRadio->click();
    map = Form->MapArea().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(At(map, 80, 48), PixelOfColor(org->SpeciesColor()));
}
