// The call trace of one organism against the script it ran: every call with
// its arguments and result, in order, marked with its step; nothing from its
// neighbour or its child; the end of a call that does not return and the
// cause of death; and nothing after the death.
#include "TestWorld.h"

#include "core/world/CallTrace.h"

#include <sstream>

namespace {

using CallTrace = ScriptedWorld;

const IOrgVtbl& V(IOrg* o) {
    return *o->lpVtbl;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(CallTrace, RecordsTheScriptOfOneOrganismUntilItDies) {
    MakeWorld(8, 8);
    TOrg* traced = Add("Alfa", 2, 3, 10, 0, 10);
    Add("Beta", 2, 3, 10, 0, 10); // the neighbour; its calls are not traced
    Env->SetFood(2, 3, 100);
    Env->SetFood(3, 3, 7);
    std::ostringstream out;
    TCallTrace trace(*Env, *traced, out);
    auto script = [](IOrg* o) {
        if (V(o).GetGeneration(o) > 0) {
            V(o).GetMass(o); // the child: not followed
            return;
        }
        if (std::string(V(o).GetSpecies(o)) != "Alfa") return;
        if (V(o).GetAge(o) == 0) {
            V(o).Eat(o, 300); // the byte rule: acts as 44
            V(o).SetMemorySize(o, 4);
            V(o).SetMemory(o, 1, -7);
            V(o).GetSpeciesAt(o, 0, 0);
            V(o).GetFoodAt(o, 1, 0);
            V(o).Divide(o);
            V(o).Move(o, ZYM_RIGHT, 1);
        } else {
            V(o).Die(o);
        }
    };
    StepWith(script);
    StepWith(script);
    EXPECT_FALSE(trace.Following());
    StepWith(script);

    const std::vector<std::string> expected = {
        R"({"step":0,"event":"start","species":"Alfa","x":2,"y":3,"age":0,"generation":0})",
        R"({"step":1,"call":"GetGeneration","args":[],"result":0})",
        R"({"step":1,"call":"GetSpecies","args":[],"result":"Alfa"})",
        R"({"step":1,"call":"GetAge","args":[],"result":0})",
        R"({"step":1,"call":"Eat","args":[300],"result":44})",
        R"({"step":1,"call":"SetMemorySize","args":[4],"result":4})",
        R"({"step":1,"call":"SetMemory","args":[1,-7],"result":1})",
        R"({"step":1,"call":"GetSpeciesAt","args":[0,0],"result":"Beta"})",
        R"({"step":1,"call":"GetFoodAt","args":[1,0],"result":7})",
        R"({"step":1,"call":"Divide","args":[]})",
        R"({"step":1,"call":"Move","args":[3,1],"result":1})",
        R"({"step":2,"call":"GetGeneration","args":[],"result":0})",
        R"({"step":2,"call":"GetSpecies","args":[],"result":"Alfa"})",
        R"({"step":2,"call":"GetAge","args":[],"result":1})",
        R"({"step":2,"call":"Die","args":[],"returned":false})",
        R"({"step":2,"event":"death","cause":"die"})",
    };
    EXPECT_EQ(Lines(out.str()), expected);
}

// How a fight ends for the traced organism: a won Attack returns 1, a lost
// one never returns and ends the trace; killed by another, it made no call.
struct TFightRow {
    const char* Name;
    uint8_t TracedMass; // the neighbour has mass 50 and energy 50
    uint8_t TracedEnergy;
    bool TracedAttacks;            // else the neighbour attacks
    std::vector<std::string> Tail; // the lines after the start line
};

void PrintTo(const TFightRow& row, std::ostream* out) {
    *out << row.Name;
}

class CallTraceFight : public ScriptedWorld, public ::testing::WithParamInterface<TFightRow> {};

TEST_P(CallTraceFight, EndsAsTheFightDid) {
    const TFightRow& row = GetParam();
    SetOption(*Env, &TSimOptions::FuzzyAttack, false);
    TOrg* traced = Add("Alfa", 1, 1, row.TracedMass, 0, row.TracedEnergy);
    Add("Beta", 1, 1, 50, 0, 50);
    std::ostringstream out;
    TCallTrace trace(*Env, *traced, out);
    const std::string attacker = row.TracedAttacks ? "Alfa" : "Beta";
    StepWith([&](IOrg* o) {
        if (o->lpVtbl->GetSpecies(o) == attacker) o->lpVtbl->Attack(o);
    });
    std::vector<std::string> lines = Lines(out.str());
    ASSERT_FALSE(lines.empty());
    lines.erase(lines.begin());
    EXPECT_EQ(lines, row.Tail);
}

INSTANTIATE_TEST_SUITE_P(
    Fights, CallTraceFight,
    ::testing::Values(TFightRow{"Won",
                                100,
                                100,
                                true,
                                {R"({"step":1,"call":"GetSpecies","args":[],"result":"Alfa"})",
                                 R"({"step":1,"call":"Attack","args":[],"result":1})"}},
                      TFightRow{"Lost",
                                1,
                                50,
                                true,
                                {R"({"step":1,"call":"GetSpecies","args":[],"result":"Alfa"})",
                                 R"({"step":1,"call":"Attack","args":[],"returned":false})",
                                 R"({"step":1,"event":"death","cause":"lost_attack"})"}},
                      TFightRow{"Killed",
                                1,
                                50,
                                false,
                                {R"({"step":1,"call":"GetSpecies","args":[],"result":"Alfa"})",
                                 R"({"step":1,"event":"death","cause":"killed"})"}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
