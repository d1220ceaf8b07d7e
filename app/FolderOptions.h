// The settings the folders tree and its commands read, answered by the application's options.
#pragma once

#include "platform/AppOpts.h"
#include "tree/FolderTree.h"

namespace qv {

class AppFolderOptions final : public IFolderOptions {
public:
    explicit AppFolderOptions(const AppOpts& opts) : opts_(opts) {}

    bool PresetSystemFolders() const override {
        return !opts_.appOptions.IsOn(AppOpt::NoPresetSystemFolders);
    }
    bool AllowRemovableDrives() const override { return opts_.appOptions.IsOn(AppOpt::RemovableDrives); }
    bool AdvisorOff() const override { return opts_.appOptions.IsOn(AppOpt::AdvisorOff); }

private:
    const AppOpts& opts_;
};

}  // namespace qv
