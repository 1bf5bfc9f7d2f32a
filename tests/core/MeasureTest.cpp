// Measures and stop conditions read from a world whose every number the test
// sets: the layers' sums, the organisms' food, counts and body means, the
// texts tables show, and the mistakes a name can hold.
#include "TestWorld.h"

#include "core/base/ZymError.h"
#include "core/world/Measure.h"
#include "core/world/StopCondition.h"

namespace {

using Measures = ScriptedWorld;

// Takes a plain function pointer, to which the captureless lambdas below convert. Text that parses
// without an error gives "(no error)", so a comparison with an expected message then fails
// readably.
std::string ErrorOf(void (*parse)(const std::string&), const std::string& text) {
    try {
        parse(text);
    } catch (const EZymError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(Measures, ReadTheWorldAndShowFixedTexts) {
    // A new world starts with food from its table; clearing it leaves 200 + 7 = 207 as the whole
    // sum.
    for (int32_t x = 0; x < Env->Width; ++x)
        for (int32_t y = 0; y < Env->Height; ++y)
            Env->SetFood(x, y, 0);
    Env->SetFood(3, 4, 200);
    Env->SetFood(5, 5, 7);
    Env->SetChem(1, 1, 255);
    Env->SetChem(15, 15, 45);
    // The last three numbers are mass, vacuole and energy. The bodies hold 15, 18, 18 and 59,
    // together the 110 of orgfood. Alfa's means are 32/3, 5/3 and 14/3, which are not whole and so
    // show the rounding to three decimals.
    Add("Alfa", 0, 0, 10, 1, 4);
    Add("Alfa", 1, 0, 11, 2, 5);
    Add("Alfa", 2, 0, 11, 2, 5);
    Add("Beta", 3, 0, 50, 0, 9);

    struct TCase {
        const char* Name;
        const char* Text;
    };
    const TCase cases[] = {
        {"food", "207"},
        {"chem", "300"},
        {"orgfood", "110"}, // mass, vacuole and energy of all four
        {"orgs", "4"},
        {"count:alfa", "3"},
        {"meanmass:Alfa", "10.667"},
        {"meanenergy:Alfa", "4.667"},
        {"meanvacuole:Alfa", "1.667"},
        {"meanmass:Beta", "50.000"},
    };
    for (const TCase& c : cases) {
        const TMeasure m = TMeasure::Parse(c.Name);
        // The name comes back as it was written, even for "count:alfa", whose species is found
        // without regard to case.
        EXPECT_EQ(m.Name(), c.Name);
        EXPECT_EQ(m.Text(*Env), c.Text) << c.Name;
    }
    EXPECT_EQ(ChemTotal(*Env), 300);
    // Value keeps the full quotient; only Text rounds it.
    EXPECT_DOUBLE_EQ(TMeasure::Parse("meanmass:Alfa").Value(*Env), 32.0 / 3);
    EXPECT_TRUE(TMeasure::Parse("orgfood").IsWhole());
    EXPECT_FALSE(TMeasure::Parse("meanenergy:Beta").IsWhole());

    // Means of a species without organisms are 0; a species the world lacks is said.
    Env->KillSpecies(Env->FindSpecies("Beta"));
    // With no organisms left there is nothing to divide by, so the mean is defined as 0 instead of
    // 0/0.
    EXPECT_EQ(TMeasure::Parse("meanmass:Beta").Text(*Env), "0.000");
    // Parse sees only the text, so an unknown species can come to light only once a world is
    // given.
    EXPECT_THROW(TMeasure::Parse("count:Gama").Value(*Env), EZymError);
}

TEST(MeasureNames, MistakesNameTheText) {
    auto parse = [](const std::string& t) { TMeasure::Parse(t); };
    EXPECT_EQ(ErrorOf(parse, "weight"),
              "Neznámá veličina \"weight\" (známé: food, chem, orgfood, orgs, count:DRUH, "
              "meanmass:DRUH, meanenergy:DRUH, meanvacuole:DRUH).");
    EXPECT_EQ(ErrorOf(parse, "meanmass"), "Veličina \"meanmass\" potřebuje druh: meanmass:DRUH.");
    EXPECT_EQ(ErrorOf(parse, "count:"), "Veličina \"count:\" potřebuje druh: count:DRUH.");
    EXPECT_EQ(ErrorOf(parse, "food:Alfa"), "Veličina \"food\" se neváže k druhu (bez \":\").");
    EXPECT_TRUE(ErrorOf(parse, "Food").starts_with("Neznámá veličina")); // words in lower case

    auto stop = [](const std::string& t) { TStopCondition::Parse(t); };
    // These fail as a whole: no species, no comparison, an operator that is not known, or an
    // unknown word.
    for (const char* bad :
         {"extinct:", "count:Alfa", "count:>=3", "count:Alfa>3", "count:Alfa=>3", "alive:Alfa"})
        EXPECT_TRUE(ErrorOf(stop, bad).starts_with("Neznámá podmínka zastavení \"" +
                                                   std::string(bad) + "\""))
            << bad << ": " << ErrorOf(stop, bad);
    // Here the form is recognised and only the number is wrong: absent, negative, not a number, or
    // followed by other text. The message therefore speaks of the number.
    for (const char* bad : {"count:Alfa>=", "count:Alfa>=-1", "count:Alfa<=x", "count:Alfa>=3x"})
        EXPECT_NE(ErrorOf(stop, bad).find("nezáporné celé číslo"), std::string::npos) << bad;
}

using StopConditions = ScriptedWorld;

TEST_F(StopConditions, HoldOnTheLiveCountsOfTheSpeciesThatLivedAtTheStart) {
    Add("Alfa", 0, 0);
    Add("Alfa", 1, 0);
    Add("Beta", 2, 0);
    std::vector<TStopCondition> conditions;
    for (const char* text : {"count:Alfa>=3", "extinct:Beta", "count:alfa<=1", "extinct:any"})
        conditions.push_back(TStopCondition::Parse(text));
    // Gama, not in this world, cannot be armed.
    TStopCondition gama = TStopCondition::Parse("extinct:Gama");
    EXPECT_THROW(gama.Arm(*Env), EZymError);
    // Arming ties a condition to the species living now, so it has to come before the organisms
    // change.
    for (auto& c : conditions)
        c.Arm(*Env);
    // With two Alfa and one Beta none of the four holds, which is told by -1.
    EXPECT_EQ(FirstHolding(conditions, *Env), -1);

    // Only the Alfa at x 0 divides, which takes the count from two to three.
    StepWith([](IOrg* o) {
        if (std::string(o->lpVtbl->GetSpecies(o)) == "Alfa" && o->lpVtbl->GetX(o) == 0)
            o->lpVtbl->Divide(o);
    });
    // The result is the index of the first condition that holds, in the order of the vector.
    EXPECT_EQ(FirstHolding(conditions, *Env), 0); // three Alfa
    EXPECT_EQ(conditions[0].Text(), "count:Alfa>=3");

    // Beta's end fulfils both its own condition and "extinct:any", while three Alfa still keep
    // "count:alfa<=1" from holding.
    Env->KillSpecies(Env->FindSpecies("Beta"));
    EXPECT_TRUE(conditions[1].Holds(*Env));
    EXPECT_TRUE(conditions[3].Holds(*Env));
    EXPECT_FALSE(conditions[2].Holds(*Env));

    // A species that had no organism at the start never goes extinct.
    TStopCondition beta = TStopCondition::Parse("extinct:Beta"),
                   any = TStopCondition::Parse("extinct:any");
    // Armed only now, when Beta is already gone, so its count of 0 is no extinction.
    beta.Arm(*Env);
    any.Arm(*Env);
    EXPECT_FALSE(beta.Holds(*Env));
    EXPECT_FALSE(any.Holds(*Env));
}

} // namespace
