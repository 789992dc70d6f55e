// The resolution lists and the labels beside the resolution sliders.
#include "device/SettingsModel.h"
#include "mainwindow/MainWindow.h"

namespace {

constexpr int32_t kLabelHeight = 19;  // a label spans its stop and the thumb's height
constexpr int32_t kDp1LabelLeft = 219;
constexpr int32_t kDp1LabelRight = 333;
constexpr int32_t kDp2LabelLeft = 385;
constexpr int32_t kDp2LabelRight = 500;

void PlaceLabels(std::span<SkinLabel> dp1, std::span<SkinLabel> dp2,
                 const std::vector<ResolutionLists::Entry>& list, const std::vector<int32_t>& stops)
{
    for (size_t i = 0; i < dp1.size() && i < dp2.size() && i < list.size() && i < stops.size(); ++i) {
        const int32_t s = stops[i];
        dp1[i].text = std::wstring(list[i].text);
        dp1[i].rect = SkinRect{kDp1LabelLeft, s, kDp1LabelRight, s + kLabelHeight};
        dp2[i].text = std::wstring(list[i].text);
        dp2[i].rect = SkinRect{kDp2LabelLeft, s, kDp2LabelRight, s + kLabelHeight};
    }
}

}  // namespace

void MainWindow::BuildResolutionLists()
{
    for (int list = 0; list < ResolutionLists::kListCount; ++list) {
        for (size_t position = 0; position < ResolutionLists::Size(list); ++position) {
            if (const ResolutionLists::Entry* entry = ResolutionLists::At(list, position))
                m_resolutionLists[static_cast<size_t>(list)].push_back(*entry);
        }
    }
}

// Only the label set of the record's frame rate changes; the other keeps
// what it held and is not drawn.
void MainWindow::UpdateResolutionLabels(const BoxPacket& record)
{
    ResolutionSliders()[MainCtrl::kSldDp1At60].CopyStops(m_stops60);
    ResolutionSliders()[MainCtrl::kSldDp1At120].CopyStops(m_stops120);
    const auto& list = m_resolutionLists[static_cast<size_t>(SettingsModel::ResolutionList(record))];
    if (SettingsModel::FrameRateIndex(record) != 0)
        PlaceLabels(ResolutionLabels(MainGroup::kDp1Labels120), ResolutionLabels(MainGroup::kDp2Labels120),
                    list, m_stops120);
    else
        PlaceLabels(ResolutionLabels(MainGroup::kDp1Labels60), ResolutionLabels(MainGroup::kDp2Labels60),
                    list, m_stops60);
}
