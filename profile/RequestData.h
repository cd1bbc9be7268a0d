#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/OrderedDict.h"

// The form fields of one server request, in insertion order ("action" first). Setting a present
// key replaces its value in place.
class RequestData : public Korvi::Utils::OrderedDict<std::string> {
public:
    // "k1=v1&k2=v2" with keys and values exactly as stored: the text the log shows. Absent for
    // an empty map. Never put into a URL as it is: a value holding "&" or "#" would add or cut
    // fields there.
    std::optional<std::string> CreateQueryString() const;
    std::optional<std::string> queryString() const { return CreateQueryString(); }

    // The fields as an application/x-www-form-urlencoded body.
    std::string FormBody() const;
    // The fields percent-encoded for the query of a URL.
    std::string UrlQuery() const;
};

// Percent-encodes the UTF-8 bytes of `text`. In form encoding a blank becomes "+" and only
// letters, digits and "*-._" stay as they are; in URL encoding a blank becomes "%20" and the
// unreserved "-._~" stay.
std::string PercentEncode(std::string_view text, bool formEncoding);
