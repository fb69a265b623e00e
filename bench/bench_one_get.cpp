// The limit the fetch phase is held to: one GET per cycle by a minimal libcurl program, its body
// written to a file as it arrives. The request is the program's own (HTTP/1.0 asking to keep the
// connection alive) on one handle kept for every cycle, so a connection the server keeps open is
// reused as the program reuses its own.
// Usage: bench_one_get <address> <runs> <file>
// Prints "one_get_ms <total>".

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>

namespace {

size_t writeBody(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, 1, size * count, static_cast<FILE*>(file));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_one_get <address> <runs> <file>\n");
        return 2;
    }
    const int runs = std::atoi(argv[2]);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* easy = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Connection: keep-alive");
    curl_easy_setopt(easy, CURLOPT_URL, argv[1]);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeBody);

    const auto start = std::chrono::steady_clock::now();
    int failed = 0;
    for (int run = 0; run < runs && failed == 0; ++run) {
        FILE* file = std::fopen(argv[3], "wb");
        if (file == nullptr) {
            std::perror(argv[3]);
            return 1;
        }
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
        const CURLcode result = curl_easy_perform(easy);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        std::fclose(file);
        if (result != CURLE_OK || status != 200) {
            std::fprintf(stderr, "run %d failed: %s, status %ld\n", run, curl_easy_strerror(result), status);
            failed = 1;
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;

    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    curl_global_cleanup();
    if (failed != 0) {
        return 1;
    }
    std::printf("one_get_ms %.3f\n", std::chrono::duration<double, std::milli>(elapsed).count());
    return 0;
}
