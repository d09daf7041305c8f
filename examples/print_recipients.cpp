// print_recipients.cpp: the recipients of a message file's address fields,
// their names decoded, one a line: display name TAB address.
#include <recipline/mail.h>

#include <cstdio>

int main(int argc, char** argv)
{
    namespace mail = recipline::mail;
    std::vector<mail::HeaderField> fields;
    if (argc != 2 || mail::ReadHeaderFields(argv[1], &fields) != mail::Result::Ok) return 1;
    for (const mail::HeaderField& field : fields) {
        std::vector<mail::Recipient> recipients;
        if (!mail::IsAddressField(field.name)) continue;
        if (mail::ParseRecipients(field.value, &recipients) != mail::Result::Ok) return 1;
        for (const mail::Recipient& r : recipients)
            std::printf("%s\t%s\n", r.displayName.value_or("-").c_str(), r.address.value_or("-").c_str());
    }
    return 0;
}
