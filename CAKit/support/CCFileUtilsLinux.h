#ifndef CAKIT_SUPPORT_CCFILEUTILSLINUX_H
#define CAKIT_SUPPORT_CCFILEUTILSLINUX_H

#include "CAKit/support/CCFileUtils.h"

#include <string>

namespace CAKit {

// File utilities of the Linux host.
//
// The bundle (the read-only resources) is the folder "resources/" beside the
// executable, or the folder named by ZJ_BUNDLE_DIR; it is fixed when the
// object is made. Relative names are looked up in the bundle, absolute ones
// on the file system as they are. A bundle lookup never leaves the bundle:
// names with a ".." component are not found.
//
// The writable path is ZJ_WRITABLE_DIR when set, else the XDG data
// directory ($XDG_DATA_HOME, else ~/.local/share) followed by "/CAKit/". It
// ends with "/", is made 0700 when missing, and loses any group or world
// write bits it has.
class CCFileUtilsLinux : public CCFileUtils {
public:
    CCFileUtilsLinux();
    ~CCFileUtilsLinux() override;

    std::string getWritablePath() override;
    bool isFileExist(const std::string& filePath) override;
    bool isAbsolutePath(const std::string& path) override;
    std::string existingPathInDirectory(const std::string& directory, const std::string& fileName) override;

    // The bundle folder, ending with "/".
    const std::string& getBundlePath() const { return m_bundlePath; }

private:
    // The full path of a bundle resource, or "" when there is none.
    std::string bundleResource(const std::string& directory, const std::string& fileName) const;

    std::string m_bundlePath;
};

} // namespace CAKit

#endif
