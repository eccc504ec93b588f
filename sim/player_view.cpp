/*
 * Reduces one trace event to what the player would notice: a wait, a subtitle, a speed cap, an
 * engine switch or an unknown call. Any other event returns the view just as it was constructed.
 */
#include "sim/player_view.h"

#include "sim/subtitle_text.h"

PlayerView playerViewOf(const TraceEvent &event) {
    PlayerView view;
    using Kind = PlayerView::Kind;
    if (event.kind == TraceEventKind::ScriptWait && event.value > 0) {
        view.kind = Kind::Wait;
        view.wait = event.value;
    }
    // A wait leaves here too, with the view filled in above.
    if (event.kind != TraceEventKind::GameCall) return view;
    if (event.operation == nullptr) {
        view.kind = Kind::UnknownCall;
        return view;
    }
    // A cap or an engine switch without its second argument sets nothing.
    const bool whole = event.argumentCount >= 2;
    // The raw 64-bit slot: a cap reads it as a float, the engine switch only compares it with 0.
    // It is used only when `whole` holds.
    const std::uint64_t second = argumentOf(event, 1);
    switch (event.operation->id) {
    case GameOperation::AddSubtitleText:
        view.kind = Kind::Subtitle;
        view.subtitle = shownSubtitle(slotText(argumentOf(event, 0)));
        break;
    case GameOperation::SetEntityMaxSpeed:
        if (!whole) break;
        view.kind = Kind::Cap;
        view.cap = slotFloat(second);
        break;
    case GameOperation::SetVehicleEngineOn:
        if (whole) view.kind = second == 0 ? Kind::EngineOff : Kind::EngineOn;
        break;
    default: break;
    }
    return view;
}
