#pragma once

// A policy as page one records it, with every field a seal holds, for the seal's tests, bench
// and pictures alike.
#include "register/policy_record.h"

inline TPolicyRecord SamplePolicy() {
    using namespace std::chrono;
    TPolicyRecord r;
    r.Uid = "5d0c6f4e-0f57-4c39-9d35-1f0d6b1c2a77";
    r.PrintedAtUtc = "2027-03-19T09:04:05Z";
    r.Workstation = u"office-3";
    r.Territory = TTerritory::City;
    r.StartDate = 2027y / March / 20;
    r.EndDate = 2028y / March / 19;
    r.IssueDate = 2027y / March / 19;
    r.NotaryName = u"Каримов Алишер Бахтиёрович";
    r.NotaryRequisites = u"СТИР 301234567, х/р 20208000900123456001, МФО 00873";
    r.SumDisplay = u"223 000 000";
    r.PremiumDisplay = u"2 230 000";
    r.InsurerNameLine = u"\"Кафолат\" суғурта компанияси";
    r.InsurerAddressLine = u"Тошкент ш., Амир Темур кўчаси, 1";
    r.FormSeries = u"АБ";
    r.FormNumber = u"0012345";
    return r;
}
