/*
 * Builds the built-in catalog's entries from a fixed table of rows, each holding a description,
 * which of two hosts serves it, and a path. entries() walks the table in its order, looks up the
 * host name from the header's constants, and joins the parts into one text line per row. The table
 * and the enum are private to this file, so entries() is the only way to reach them.
 */
#include "config/DefaultCatalog.h"

#include <array>

namespace DefaultCatalog {

namespace {

// Says which of the header's two host constants a row's path belongs to. entries() maps
// WeatherImage to WeatherImageHost and every other value to TelevisionStationHost.
enum class Host
{
    WeatherImage,
    TelevisionStation
};

struct DefaultSource
{
    // The text before " ~" in the entry. It is read through QLatin1String, so any byte above ASCII
    // is taken as a Latin-1 character.
    const char* description;
    Host host;
    // Appended directly after the host with no separator, so it must begin with "/".
    const char* path;
};

// The count in the template must match the rows listed. More rows fail to compile. Fewer rows
// leave zero-initialised rows at the end, and entries() still turns those into entries.
constexpr std::array<DefaultSource, 41> defaultSources{{
    {"CAM DFW Airport North", Host::WeatherImage, "/dfw/images/weather/auto/towercam2_640x480.jpg"},
    {"CAM DFW Airport West", Host::WeatherImage, "/dfw/images/weather/auto/towercam1_640x480.jpg"},
    {"CAM DFW Fort Worth", Host::WeatherImage, "/dfw/images/weather/auto/towercam3_640x480.jpg"},
    {"CAM DFW WFAA Down Town Dallas Cam", Host::TelevisionStation, "/s/dws/img/standing/cams/wfaahuge.jpg"},
    {"CAM DFW WFAA Love Field", Host::TelevisionStation, "/s/dws/img/standing/cams/lovehuge.jpg"},
    {"Radar DFW Nexrad", Host::WeatherImage, "/dfw/images/weather/auto/wxudoppler_640x480.jpg"},
    {"Radar DFW Fastrack", Host::WeatherImage, "/dfw/images/weather/auto/radar3_640x480.jpg"},
    {"Radar Dallas Fastrack", Host::WeatherImage, "/dfw/images/weather/auto/radar2_640x480.jpg"},
    {"Radar Ft. Worth Fastrack", Host::WeatherImage, "/dfw/images/weather/auto/radar1_640x480.jpg"},
    {"Sat Atlantic", Host::WeatherImage, "/sh/images/weather/auto/ir_at_640x480.jpg"},
    {"Radar Central Plains", Host::WeatherImage, "/sh/images/weather/auto/radar_centplains_640x480.jpg"},
    {"Sat Central Plains", Host::WeatherImage, "/sh/images/weather/auto/ir_centplains_640x480.jpg"},
    {"Radar Great Lakes", Host::WeatherImage, "/sh/images/weather/auto/radar_gtlakes_640x480.jpg"},
    {"Sat Great lakes", Host::WeatherImage, "/sh/images/weather/auto/ir_gtlakes_640x480.jpg"},
    {"Radar Gulf", Host::WeatherImage, "/sh/images/weather/auto/radar_gulf_640x480.jpg"},
    {"Sat Gulf", Host::WeatherImage, "/sh/images/weather/auto/ir_gulf_640x480.jpg"},
    {"Radar Mid-Atlantic", Host::WeatherImage, "/sh/images/weather/auto/radar_midat_640x480.jpg"},
    {"Sat Mid-Atlantic", Host::WeatherImage, "/sh/images/weather/auto/ir_midat_640x480.jpg"},
    {"Radar Midwest", Host::WeatherImage, "/sh/images/weather/auto/radar_midwest_640x480.jpg"},
    {"Radar Mississippi Valley", Host::WeatherImage, "/sh/images/weather/auto/radar_ms_valley_640x480.jpg"},
    {"Radar Northeast", Host::WeatherImage, "/sh/images/weather/auto/radar_northeast_640x480.jpg"},
    {"Sat Northeast", Host::WeatherImage, "/sh/images/weather/auto/ir_ne_640x480.jpg"},
    {"Radar Northwest", Host::WeatherImage, "/sh/images/weather/auto/radar_nw_640x480.jpg"},
    {"Sat Northwest", Host::WeatherImage, "/sh/images/weather/auto/ir_nw_640x480.jpg"},
    {"Radar Ohio Valley", Host::WeatherImage, "/sh/images/weather/auto/radar_ohvalley_640x480.jpg"},
    {"Sat Ohio Valley", Host::WeatherImage, "/sh/images/weather/auto/ir_ohvalley_640x480.jpg"},
    {"Sat Pacific", Host::WeatherImage, "/sh/images/weather/auto/ir_pa_640x480.jpg"},
    {"Radar Rockies", Host::WeatherImage, "/sh/images/weather/auto/radar_rockies_640x480.jpg"},
    {"Sat Rockies", Host::WeatherImage, "/sh/images/weather/auto/ir_rockies_640x480.jpg"},
    {"Sat South California", Host::WeatherImage, "/sh/images/weather/auto/ir_socalif_640x480.jpg"},
    {"Map Severe Weather Alerts", Host::WeatherImage, "/sh/images/weather/auto/svcurr_us_640x480.jpg"},
    {"Radar Southeast", Host::WeatherImage, "/sh/images/weather/auto/radar_southeast_640x480.jpg"},
    {"Radar South California", Host::WeatherImage, "/sh/images/weather/auto/radar_socalif_640x480.jpg"},
    {"Radar South Plains", Host::WeatherImage, "/sh/images/weather/auto/radar_soplains_640x480.jpg"},
    {"Sat South Plains", Host::WeatherImage, "/sh/images/weather/auto/ir_soplains_640x480.jpg"},
    {"Radar Southwest", Host::WeatherImage, "/sh/images/weather/auto/radar_southwest_640x480.jpg"},
    {"Map US Current Conditions", Host::WeatherImage, "/sh/images/weather/auto/currcond_us_640x480.jpg"},
    {"Map US Forecast Today", Host::WeatherImage, "/sh/images/weather/auto/fcst1_us_640x480.jpg"},
    {"Map US Forecast Tomorrow", Host::WeatherImage, "/sh/images/weather/auto/fcst2_us_640x480.jpg"},
    {"Radar US", Host::WeatherImage, "/sh/images/weather/auto/radar_us_640x480.jpg"},
    {"Sat US", Host::WeatherImage, "/sh/images/weather/auto/sat_us_640x480.jpg"},
}};

} // namespace

QStringList entries()
{
    QStringList result;
    // There is exactly one entry per row, so reserving the table's size avoids any regrowth while
    // appending.
    result.reserve(static_cast<qsizetype>(defaultSources.size()));
    for (const DefaultSource& source : defaultSources) {
        // A third enumerator added to Host would fall into the television-station branch unless
        // this choice is changed too.
        const QString& host = source.host == Host::WeatherImage ? WeatherImageHost : TelevisionStationHost;
        result.append(QLatin1String(source.description) + QStringLiteral(" ~http://") + host +
                      QLatin1String(source.path));
    }
    return result;
}

} // namespace DefaultCatalog
