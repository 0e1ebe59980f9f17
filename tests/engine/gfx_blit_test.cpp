/*
 * Exercises the texture-to-texture operations of Graphics: blits with and without a material,
 * reading back a region, and plain texture copies. Each test fills a small source with known
 * colours, runs an operation into a separate or the same texture, and compares the pixels read
 * back as 8-bit values. Custom passes reach the blit by way of a name: a shader is registered
 * first, then a material is created by that name, so the order of these two steps matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class BlitTest : public testing_support::EngineTest {};

// Converts every pixel of the row to Color32, from x = 0 upwards, so that render textures and
// plain textures can be compared as ordinary vectors.
std::vector<Color32> Row(const Texture& t, int y) {
    std::vector<Color32> out;
    for (int x = 0; x < t.width(); ++x) out.push_back(Color32(t.GetPixel(x, y)));
    return out;
}

// The texture is one row high and has one texel per colour. Point filtering makes a sample return
// one of these colours unmixed, even when a blit enlarges the strip, which is what lets the tests
// expect exact values.
Texture2D& Strip(std::vector<Color32> colors) {
    Texture2D& t = AssetStore::Create<Texture2D>(static_cast<int>(colors.size()), 1);
    t.SetPixels32(colors);
    t.filterMode = FilterMode::Point;
    return t;
}

}  // namespace

TEST_F(BlitTest, GrayscaleMaterialTurnsEachPixelIntoItsLuminance) {
    Texture2D& source = Strip({{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}, {255, 255, 255, 0}});
    RenderTexture& dest = AssetStore::Create<RenderTexture>(4, 1);
    Material& gray = AssetStore::Create<Material>("Hidden/Grayscale");
    // Pure green, for example, gives 0.587 * 255 = 149.7, stored as 150, and its alpha of 128
    // passes through.
    Graphics::Blit(source, dest, &gray);
    // Rec. 601 weights; alpha is kept.
    EXPECT_EQ(Row(dest, 0),
              (std::vector<Color32>{
                  {76, 76, 76, 255}, {150, 150, 150, 128}, {29, 29, 29, 255}, {255, 255, 255, 0}}));
    EXPECT_TRUE(dest.IsCreated()) << "created on demand";

    // In place: the source is read before it is overwritten.
    RenderTexture& same = AssetStore::Create<RenderTexture>(4, 1);
    // The plain copy gives the target the source's pixels, so the in-place pass has to end with
    // the same row as the pass between two textures.
    Graphics::Blit(source, same);
    Graphics::Blit(same, same, &gray);
    EXPECT_EQ(Row(same, 0), Row(dest, 0));
}

TEST_F(BlitTest, CopyScalesAndCodeRegisteredPassesRunByIndex) {
    Texture2D& source = Strip({{200, 0, 0, 255}, {0, 0, 200, 255}});
    RenderTexture& dest = AssetStore::Create<RenderTexture>(4, 2);
    // The pixel centres of the four columns lie at u = 0.125, 0.375, 0.625 and 0.875, so two
    // columns fall on each source texel. The one source row fills both target rows.
    Graphics::Blit(source, dest);
    EXPECT_EQ(Row(dest, 1),
              (std::vector<Color32>{{200, 0, 0, 255}, {200, 0, 0, 255}, {0, 0, 200, 255}, {0, 0, 200, 255}}));

    // Pass 0 inverts, pass 1 tints by "_Tint" (reading the material) and blends over the target.
    ShaderPass invert;
    invert.fragment = [](const Varyings& in, const ShadingContext& c) {
        Color s = c.mainTexture.Sample(in.uv);
        return Color(1 - s.r, 1 - s.g, 1 - s.b, s.a);
    };
    ShaderPass tint;
    tint.blend = BlendMode::AlphaBlend;
    tint.fragment = [](const Varyings&, const ShadingContext& c) { return c.material->GetColor("_Tint"); };
    // A pass's position in this list is the index that Blit takes: invert is 0 and tint is 1.
    ASSERT_NE(Shader::Register({"Test/InvertTint", RenderQueue::Geometry, {}, {invert, tint}}), nullptr);
    Material& material = AssetStore::Create<Material>("Test/InvertTint");
    material.SetColor("_Tint", {0, 1, 0, 0.5f});

    // The left source texel has red 200, so the inverted pixel has 255 - 200 = 55, with green and
    // blue at 255.
    Graphics::Blit(source, dest, &material, 0);
    EXPECT_EQ(Row(dest, 0)[0], Color32(55, 255, 255, 255));
    // Half-transparent green over (55, 255, 255) gives red 27.5, green 255 and blue 127.5. The
    // halves may round either way, hence the tolerance of 1.
    Graphics::Blit(source, dest, &material, 1);
    Color32 tinted = Row(dest, 0)[0];
    EXPECT_NEAR(tinted.r, 27, 1);
    EXPECT_EQ(tinted.g, 255);
    EXPECT_NEAR(tinted.b, 127, 1);
    // Pass 0 rewrites the target from the source before pass 1 blends, so the earlier tint does
    // not build up and the result equals that of the two single calls.
    Graphics::Blit(source, dest, &material);  // both passes in order
    EXPECT_EQ(Row(dest, 0)[0], tinted);

    LogCapture log;
    Graphics::Blit(source, dest, &material, 2);
    EXPECT_EQ(log.Count("no pass 2"), 1);
    EXPECT_EQ(Row(dest, 0)[0], tinted) << "nothing drawn";
}

TEST_F(BlitTest, ReadPixelsCopiesARegionIntoATextureOfAnyFormat) {
    RenderTexture& rt = AssetStore::Create<RenderTexture>(4, 4);
    ASSERT_TRUE(rt.Create());
    Texture2D& pattern = AssetStore::Create<Texture2D>(4, 4);
    // The colour encodes the position, red as 60 * x and green as 60 * y, so a copied pixel tells
    // where it came from.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pattern.SetPixel32(x, y, Color32(uint8_t(x * 60), uint8_t(y * 60), 9, 200));
    pattern.filterMode = FilterMode::Point;
    Graphics::Blit(pattern, rt);

    Texture2D& rgb = AssetStore::Create<Texture2D>(3, 3, TextureFormat::RGB24);
    // Source (2, 1) lands on destination (1, 0), giving red 120 and green 60; source (3, 2) lands
    // on (2, 1), giving red 180 and green 120.
    ASSERT_TRUE(Graphics::ReadPixels(rt, Rect(2, 1, 2, 2), rgb, 1, 0));
    EXPECT_EQ(Color32(rgb.GetPixel(1, 0)), Color32(120, 60, 9, 255)) << "alpha dropped: RGB24 reads opaque";
    EXPECT_EQ(Color32(rgb.GetPixel(2, 1)), Color32(180, 120, 9, 255));
    EXPECT_EQ(Color32(rgb.GetPixel(0, 0)), Color32(0, 0, 0, 255)) << "outside the copy";

    LogCapture log;
    // The first region would end at 3 + 2 = 5 in a source 4 wide, the second at 2 + 2 = 4 in a
    // destination 3 wide. Both calls are refused whole, so the pixel copied earlier keeps its
    // value.
    EXPECT_FALSE(Graphics::ReadPixels(rt, Rect(3, 3, 2, 2), rgb)) << "leaves the source";
    EXPECT_FALSE(Graphics::ReadPixels(rt, Rect(0, 0, 2, 2), rgb, 2, 2)) << "leaves the destination";
    EXPECT_EQ(log.Count("ReadPixels"), 2);
    EXPECT_EQ(Color32(rgb.GetPixel(2, 1)), Color32(180, 120, 9, 255));

    Texture2D& whole = Graphics::ToTexture2D(rt);
    EXPECT_EQ(whole.GetPixels32(), rt.GetPixels32());
}

TEST_F(BlitTest, FragmentsReadTheMaterialsVectorArrays) {
    // Each pixel takes the array entry its red level picks; a missing entry draws magenta.
    ShaderDefinition lookup{"Test/ArrayLookup", RenderQueue::Geometry, {{"_MainTex", ShaderPropertyType::Texture, {}}}, {}};
    ShaderPass pass;
    SetFragment(pass, [](const Varyings& in, const ShadingContext& c) {
        const auto table = c.material->GetVectorArray("_Table");
        // Adding 0.5 rounds to the nearest entry: red 85 gives 1 + 0.5, hence index 1, and red 255
        // gives index 3, one past the three-entry table, hence magenta.
        const size_t i = static_cast<size_t>(c.mainTexture.Sample(in.uv).r * 3 + 0.5f);
        if (i >= table.size()) return Color::magenta;
        const Vector4& v = table[i];
        return Color(v.x, v.y, v.z, v.w);
    });
    // With depth testing, depth writes and culling off, neither depth nor facing decides whether a
    // pixel is drawn.
    pass.zTest = pass.zWrite = false;
    pass.cull = CullMode::Off;
    lookup.passes.push_back(pass);
    ASSERT_NE(Shader::Register(std::move(lookup)), nullptr);

    Texture2D& src = Strip({{0, 0, 0, 255}, {85, 0, 0, 255}, {170, 0, 0, 255}, {255, 0, 0, 255}});
    RenderTexture& dst = AssetStore::Create<RenderTexture>(4, 1, 0);
    Material& m = AssetStore::Create<Material>("Test/ArrayLookup");
    const std::vector<Vector4> table{{0, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}};
    m.SetVectorArray("_Table", table);
    EXPECT_TRUE(m.HasProperty("_Table"));
    EXPECT_TRUE(m.GetVectorArray("_Other").empty());
    // Copied before the table is replaced. If the copy shared the new one-entry table, the first
    // pixel would be red and the other three magenta.
    Material copy(m);
    m.SetVectorArray("_Table", std::vector<Vector4>{{1, 0, 0, 1}});
    Graphics::Blit(src, dst, &copy);
    EXPECT_EQ(Row(dst, 0), (std::vector<Color32>{{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 255, 255, 255}, {255, 0, 255, 255}}))
        << "a copy keeps the arrays it was made with";
}

TEST_F(BlitTest, CopyTextureNeedsTheSameSizeAndFormat) {
    Texture2D& source = Strip({{255, 0, 0, 255}, {0, 255, 0, 128}});
    Texture2D& same = Strip({{0, 0, 0, 0}, {0, 0, 0, 0}});
    // Read before the copy, to show that copying counts as an update of the destination.
    const uint32_t before = same.updateCount();
    EXPECT_TRUE(Graphics::CopyTexture(source, same));
    EXPECT_EQ(Row(same, 0), Row(source, 0));
    EXPECT_GT(same.updateCount(), before);

    LogCapture log;
    // Each destination breaks one condition only: this one has the right format but is 3 wide
    // instead of 2, the next has the right size but another format.
    Texture2D& wider = Strip({{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}});
    Texture2D& otherFormat = AssetStore::Create<Texture2D>(2, 1, TextureFormat::RGB24);
    EXPECT_FALSE(Graphics::CopyTexture(source, wider));
    EXPECT_FALSE(Graphics::CopyTexture(source, otherFormat));
    EXPECT_EQ(Row(wider, 0)[0], Color32(1, 1, 1, 1));
    EXPECT_EQ(log.Count("size and format must match"), 2);
}

TEST_F(BlitTest, PassesReadEveryTexturePropertyOfTheMaterial) {
    // Twelve texture properties; pixel i shows texture i. The last one is the destination itself,
    // read as it was before the pass.
    constexpr int kCount = 12;
    ShaderDefinition many{"Test/TwelveTextures", RenderQueue::Geometry, {}, {}};
    // The order of the properties decides the slots: the one added at position i is read as
    // c.textures[i].
    for (int i = 0; i < kCount; ++i) many.properties.push_back({"_T" + std::to_string(i), ShaderPropertyType::Texture, {}});
    ShaderPass pass = FullScreenPass([](const Varyings& in, const ShadingContext& c) {
        // Pixel i has its centre at u = (i + 0.5) / 12, so the product is i + 0.5 and truncates to
        // i.
        const size_t i = static_cast<size_t>(in.uv.x * kCount);
        return c.textures[i].valid() ? c.textures[i].Sample(in.uv) : Color::magenta;
    });
    many.passes.push_back(pass);
    ASSERT_NE(Shader::Register(std::move(many)), nullptr);
    static_assert(ShadingContext::kMaxTextures >= kCount);

    Material& m = AssetStore::Create<Material>("Test/TwelveTextures");
    RenderTexture& dst = AssetStore::Create<RenderTexture>(kCount, 1, 0);
    ASSERT_TRUE(dst.Create());
    dst.Clear(false, true, Color{0, 0, 1, 1});
    std::vector<Color32> expected;
    // Stops one short of kCount, because the last slot is given the destination.
    for (int i = 0; i + 1 < kCount; ++i) {
        const Color32 c(static_cast<uint8_t>(20 * i), static_cast<uint8_t>(200 - 10 * i), 7, 255);
        m.SetTexture("_T" + std::to_string(i), &Strip({c}));
        expected.push_back(c);
    }
    m.SetTexture("_T" + std::to_string(kCount - 1), &dst);
    expected.push_back({0, 0, 255, 255});
    // Taking a texture away leaves its slot invalid without moving the others, so only pixel 3
    // turns magenta.
    m.SetTexture("_T3", nullptr);
    expected[3] = {255, 0, 255, 255};
    // The shader declares no "_MainTex", so the source's colour appears in none of the expected
    // pixels.
    Graphics::Blit(Strip({{1, 2, 3, 255}}), dst, &m);
    EXPECT_EQ(Row(dst, 0), expected);
}
