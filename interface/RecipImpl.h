// RecipImpl.h: IRecip over one CRecip.
#ifndef RECIPLINE_INTERFACE_RECIPIMPL_H
#define RECIPLINE_INTERFACE_RECIPIMPL_H

#include "Recip.h"
#include "recipline.h"

class CRecipImpl final : public IRecip {
public:
    CRecipImpl() = default;
    explicit CRecipImpl(const CRecip& recip) : m_recip(recip) {}

    HRESULT GetProp(uint32_t ulTag, char** ppsz) override;
    HRESULT FreeBuffer(char* psz) override;
    HRESULT SetProp(uint32_t ulTag, const char* psz) override;
    void Release() override;

    CRecip& Recip() { return m_recip; }

    // The recipient behind an interface pointer, or null when the pointer
    // is not one of this library's own recipients.
    static CRecipImpl* FromInterface(IRecip* pRecip);

private:
    CRecip m_recip;
};

// True for the three tags an IRecip serves.
bool IsServedTag(uint32_t ulTag);

#endif
